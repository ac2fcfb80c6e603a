#!/usr/bin/env bash
# Boots the Linux console that the end-to-end test uses, to try tallix on it by hand: QEMU with
# Debian's kernel in VGA text mode and the test's initramfs (busybox, tallix, vt_tool), and a
# shell on the serial line in this terminal. The console shows in QEMU's window; without a
# desktop there is none, and Ctrl+A C gives QEMU's monitor (`sendkey c` types on the console,
# `screendump FILE.ppm` takes its picture; Ctrl+A C again comes back). In the guest:
#   tty1 tallix                          tallix on the console
#   tty1 env TALLIX_MACHINE=mono tallix  on the monochrome PC
#   vt_tool text 1                       what the console shows; poweroff -f ends it all
# usage: tests/boot_console.sh [build-tree [kernel arguments...]]
#   build-tree: where tallix and vt_tool were built (build-test by default)
#   e.g. tests/boot_console.sh build-test vga=0x0F01    an 80x50 console
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(realpath "${1:-$here/../build-test}")
shift || true
tallix=$tree/bin/tallix
vt_tool=$tree/tests/e2e/linux_console/vt_tool
for program in "$tallix" "$vt_tool"; do
  [[ -x $program ]] || { echo "no $program: build the plain tree first" >&2; exit 1; }
done
source "$here/e2e/linux_console/guest_lib.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/boot-console-XXXXXX")
trap 'rm -rf "$work"' EXIT
GUEST_DIR=$work
kernel=$(lc_kernel) || { echo "no kernel: scripts/install-deps.sh fetches it" >&2; exit 1; }
lc_initramfs "$work/initramfs.cpio" "$tallix" "$vt_tool"
# QEMU's own window where there is a desktop; elsewhere no window, and the monitor's sendkey
# types and its screendump shows.
display=()
[[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]] || display=(-display none)
lc_qemu "$kernel" "$work/initramfs.cpio" "tallix.hand=1 $*"
"${lc_qemu_command[@]}" "${display[@]}" \
  -chardev stdio,id=serial,mux=on,signal=off -serial chardev:serial -mon chardev=serial
