#!/bin/busybox sh
# The guest's first process: busybox as every command, the kernel's file systems, then a shell on
# the serial line. tallix.hand=1 on the kernel's command line gives a person an interactive shell
# there; otherwise the test's shell reads one command line at a time, without echo or prompt.
/bin/busybox --install -s /bin
export PATH=/bin TERMINFO=/usr/share/terminfo HOME=/root
mkdir -p /proc /sys /dev /tmp /root
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
cd /root
# tty1 PROGRAM ARGS...: runs it in the background with tty1 as its controlling terminal, as a
# login there would; its exit status lands in /tmp/tty1.status.
cat > /bin/tty1 <<'END'
#!/bin/sh
rm -f /tmp/tty1.status
setsid sh -c 'TERM=linux "$@" <>/dev/tty1 >&0 2>&0; echo $? > /tmp/tty1.status' tty1 "$@" &
END
chmod 755 /bin/tty1
stty -F /dev/ttyS0 sane -echo -onlcr 2>/dev/null
if grep -q 'tallix.hand=1' /proc/cmdline; then
  stty -F /dev/ttyS0 sane
  echo "tty1 tallix runs tallix on the console; vt_tool text 1 shows it; poweroff -f ends"
  exec setsid cttyhack sh -l </dev/ttyS0 >/dev/ttyS0 2>&1
fi
# Not an interactive shell (no banner, prompt or line editing): a loop that runs each line.
exec sh -c 'echo GUEST-READY; while IFS= read -r line; do eval "$line"; done' \
  </dev/ttyS0 >/dev/ttyS0 2>&1
