#!/usr/bin/env bash
# Installs the Debian packages that the suite needs, in two sets:
#   install-deps.sh build   what building and installing the programs needs (make run, make install)
#   install-deps.sh [all]   that and what the tests, benchmarks, package and screenshots need
# As root it runs apt-get; as anyone else it prints the apt-get line and stops with status 1.
set -eu

build_packages=(
  cmake g++ make pkg-config
  libncurses-dev libtermkey-dev   # tallix's terminal front end
  libcups2-dev                    # pagino's printer ports print through CUPS (libcups)
  libvterm-dev                    # tallix --resident: the model of the program's screen
)

test_packages=(
  libgtest-dev                    # the tests
  cups-daemon                     # the printing tests run a CUPS server (cupsd) of their own
  libbenchmark-dev                # bench/
  tmux                            # end-to-end tests of tallix in a real terminal
  less                            # the editor under tallix's pop-up in the end-to-end test
  screen                          # tallix inside GNU screen: the end-to-end test runs it there
  clang libclang-rt-14-dev        # libFuzzer targets
  coreutils                       # pr and cksum, the benchmarks' yardsticks
  groff man-db                    # the manual pages are rendered and checked for warnings
  dpkg-dev                        # make package: dpkg-shlibdeps finds the package's dependencies
  lintian                         # the package test checks the .deb for Debian's errors
  ansilove                        # make screenshots renders the text pages with the PC's font
  # tallix in a real xterm on a virtual display: light and dark compared by screenshots, and the
  # resident's resize in an xterm, which keeps the rows it pushed away
  xvfb xterm xdotool x11-apps imagemagick fonts-dejavu-core
  qemu-system-x86                 # the Linux console's test boots a kernel in VGA text mode
  busybox-static cpio             # ... with an initramfs of busybox, tallix and its libraries
)

case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [build|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The Linux console's test boots Debian's kernel, fetched once into a cache folder (not installed)
# here at set-up, so that a test run does not depend on the download.
fetch_kernel() {
  [ "${1:-all}" = build ] || bash "$(dirname "$0")/../tests/e2e/linux_console/fetch_kernel.sh" >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  fetch_kernel "${1:-all}"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
fetch_kernel "${1:-all}"
