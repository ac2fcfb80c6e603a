# A Linux console of its own for tallix: QEMU boots Debian's kernel with a small initramfs
# (busybox, tallix, vt_tool and the libraries they load, the linux terminfo entry) in VGA text
# mode. tallix runs on tty1; keys reach it through the emulated PS/2 keyboard (the monitor's
# sendkey); a shell on the serial line reads the console back (vt_tool on /dev/vcsa1) and the
# monitor takes its picture (screendump). Source it; plain bash.
#
#   guest_boot DIR TALLIX VT_TOOL [KERNEL_ARGS...]   boots; a new folder in DIR holds the FIFOs,
#                           the logs and the initramfs (GUEST_DIR)
#   guest_run COMMAND       runs a shell command line in the guest: its output, its status
#   guest_key KEY...        types keys as the monitor names them (c, shift-8, ret, esc, ctrl-c)
#   guest_picture FILE      the console's picture as a PPM file on this side
#   guest_stop              powers the guest off and waits for QEMU
#
# The kernel comes from Debian's linux-image package, fetched once into a cache folder (see
# fetch_kernel.sh) and never installed: scripts/install-deps.sh fetches it at set-up, and a test
# run fetches it when it is missing (and fails loudly when it cannot).

lc_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$lc_here/../poll_lib.sh"

# The path of the cached kernel, fetched first when it is not there; status 1 when it cannot be.
lc_kernel() { bash "$lc_here/fetch_kernel.sh"; }

# Copies a program and every library that ldd names for it into the staging root.
lc_stage_program() {
  local root=$1 program=$2 target=$3 lib
  install -D -m 755 "$program" "$root$target"
  for lib in $(ldd "$program" 2>/dev/null | grep -o '/[^ ]*'); do
    [[ -e $root$lib ]] || install -D -m 755 "$lib" "$root$lib"
  done
}

# Builds the initramfs: busybox as every command, the two programs, the terminfo entry, /init.
lc_initramfs() {
  local out=$1 tallix=$2 vt_tool=$3 root
  root=$(mktemp -d "$GUEST_DIR/root-XXXXXX")
  lc_stage_program "$root" "$(command -v busybox)" /bin/busybox
  lc_stage_program "$root" "$tallix" /bin/tallix
  lc_stage_program "$root" "$vt_tool" /bin/vt_tool
  local entry
  entry=$(find /lib/terminfo /usr/share/terminfo -path '*/l/linux' 2>/dev/null | head -n1)
  [[ -n $entry ]] || { echo "no terminfo entry for linux (ncurses-base)" >&2; return 1; }
  install -D -m 644 "$entry" "$root/usr/share/terminfo/l/linux"
  install -D -m 755 "$lc_here/guest_init.sh" "$root/init"
  (cd "$root" && find . | cpio -o -H newc --quiet) > "$out" || return 1
  rm -rf "$root"
}

# QEMU's PC for the console, to be followed by the display, serial line and monitor: sets
# lc_qemu_command. The kernel writes to the serial line alone, so tty1 shows only tallix's output.
#   lc_qemu KERNEL INITRAMFS KERNEL_ARGS
lc_qemu() {
  lc_qemu_command=(qemu-system-x86_64 -nodefaults -no-user-config -machine pc -m 512 -smp 2
    -vga std -kernel "$1" -initrd "$2" -no-reboot
    -append "console=ttyS0 quiet loglevel=1 panic=-1 $3")
}

# The monitor and the serial line are pairs of FIFOs (NAME.in, NAME.out) that QEMU holds open;
# what comes out of them is copied into logs, which the waits read.
guest_boot() {
  GUEST_DIR=$(mktemp -d "$1/guest-XXXXXX")
  local tallix=$2 vt_tool=$3
  shift 3
  local kernel
  kernel=$(lc_kernel) || { echo "FAIL: no kernel to boot: the download failed" >&2; return 2; }
  lc_initramfs "$GUEST_DIR/initramfs.cpio" "$tallix" "$vt_tool" || return 2
  local name
  for name in monitor serial; do mkfifo "$GUEST_DIR/$name.in" "$GUEST_DIR/$name.out"; done
  : > "$GUEST_DIR/serial.log"
  lc_qemu "$kernel" "$GUEST_DIR/initramfs.cpio" "$*"
  # QEMU goes with this shell even when the shell is killed outright (a test's timeout).
  setpriv --pdeathsig KILL "${lc_qemu_command[@]}" -display none \
    -serial "pipe:$GUEST_DIR/serial" -monitor "pipe:$GUEST_DIR/monitor" \
    > "$GUEST_DIR/qemu.log" 2>&1 &
  GUEST_PID=$!
  cat "$GUEST_DIR/serial.out" >> "$GUEST_DIR/serial.log" &
  GUEST_SERIAL_READER=$!
  cat "$GUEST_DIR/monitor.out" > "$GUEST_DIR/monitor.log" &
  GUEST_MONITOR_READER=$!
  # Opened for reading too, so that the open never waits for QEMU.
  exec {GUEST_SERIAL}<> "$GUEST_DIR/serial.in"
  exec {GUEST_MONITOR}<> "$GUEST_DIR/monitor.in"
  GUEST_COUNT=0
  poll_until "${GUEST_BOOT_SECONDS:-60}" 'grep -q "^GUEST-READY" "$GUEST_DIR/serial.log"'
}

# Sends a line to the guest's shell and waits for its end mark; prints what the line printed and
# returns its status (124 when the mark did not come within GUEST_RUN_SECONDS).
guest_run() {
  GUEST_COUNT=$((GUEST_COUNT + 1))
  local mark="GUEST-DONE-$GUEST_COUNT"
  local from
  from=$(wc -l < "$GUEST_DIR/serial.log")
  # The mark's name is put together in the guest, so the line itself never matches it.
  printf '%s\n' "{ $*; } 2>&1; echo \"GUEST-DONE-\"$GUEST_COUNT \$?" >&"$GUEST_SERIAL"
  poll_until "${GUEST_RUN_SECONDS:-20}" \
    'tail -n +$((from + 1)) "$GUEST_DIR/serial.log" | grep -q "^$mark "' || return 124
  local output
  output=$(tail -n +$((from + 1)) "$GUEST_DIR/serial.log" | tr -d '\r')
  sed -n "/^$mark /q;p" <<< "$output"
  local status
  status=$(grep -m1 "^$mark " <<< "$output")
  return "${status##* }"
}

guest_key() {
  local key
  for key in "$@"; do printf 'sendkey %s\n' "$key" >&"$GUEST_MONITOR"; done
}

# The monitor answers each command with its prompt: a command has been carried out once the
# count of prompts has grown past the count before it.
lc_prompts() { grep -o '(qemu)' "$GUEST_DIR/monitor.log" | wc -l; }

guest_picture() {
  local file=$1 before
  rm -f "$file"
  before=$(lc_prompts)
  printf 'screendump %s\n' "$file" >&"$GUEST_MONITOR"
  poll_until 10 '[[ -s $file ]] && (($(lc_prompts) > before))'
}

guest_stop() {
  [[ -n ${GUEST_PID:-} ]] || return 0
  printf 'quit\n' >&"$GUEST_MONITOR" 2>/dev/null
  poll_until 10 '! kill -0 "$GUEST_PID" 2>/dev/null' || kill "$GUEST_PID" 2>/dev/null
  wait "$GUEST_PID" 2>/dev/null
  exec {GUEST_SERIAL}>&- {GUEST_MONITOR}>&-
  kill "$GUEST_SERIAL_READER" "$GUEST_MONITOR_READER" 2>/dev/null
  wait "$GUEST_SERIAL_READER" "$GUEST_MONITOR_READER" 2>/dev/null
  GUEST_PID=
}
