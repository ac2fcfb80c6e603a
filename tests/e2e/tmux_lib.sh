# Shared by the end-to-end scripts: one private tmux server per test, an 80x25 pane, keys sent and
# the screen read back. Source it; every function fails the test with a message when it must.
set -euo pipefail

TMX_SOCKET="e2e-$$-${RANDOM}"
TMX_CONF="${TMPDIR:-/tmp}/$TMX_SOCKET.conf"
tmx() { tmux -L "$TMX_SOCKET" -f "$TMX_CONF" "$@"; }

fail() { echo "FAIL: $*" >&2; tmx_dump >&2 || true; exit 1; }

# Starts the server with a shell in an 80x25 pane; extended keys are on so that Shift+Space
# reaches the program as CSI 32;2u.
tmx_start() {
  local workdir=${1:-$PWD}
  printf '%s\n' 'set -g extended-keys always' 'set -g default-terminal tmux-256color' \
    'set -g status off' 'set -g escape-time 0' > "$TMX_CONF"
  tmx new-session -d -s e2e -x 80 -y 25 -c "$workdir" "env -i TERM=tmux-256color HOME=$workdir PATH=/usr/bin:/bin PS1='$ ' bash --norc --noprofile"
  trap tmx_stop EXIT
  tmx_wait_for '\$' 5 || fail "the shell did not start"
}

tmx_stop() { tmx kill-server 2>/dev/null || true; rm -f "$TMX_CONF"; }

tmx_send() { tmx send-keys -t e2e "$@"; }
tmx_type_line() { tmx send-keys -t e2e -l "$1"; tmx send-keys -t e2e Enter; }

tmx_screen() { tmx capture-pane -p -t e2e; }
tmx_screen_attrs() { tmx capture-pane -p -e -N -t e2e; }
tmx_dump() { echo "---- screen ----"; tmx_screen; echo "----------------"; }

# Waits until the screen matches an extended regular expression; fails after the timeout.
tmx_wait_for() {
  local pattern=$1 seconds=${2:-5} i
  for ((i = 0; i < seconds * 20; i++)); do
    if tmx_screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the screen no longer matches.
tmx_wait_gone() {
  local pattern=$1 seconds=${2:-5} i
  for ((i = 0; i < seconds * 20; i++)); do
    if ! tmx_screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# The tty modes of the pane, read by a command run in it: prints what `stty -a` said.
tmx_stty() {
  local out="${TMPDIR:-/tmp}/e2e-stty-$$"
  tmx_type_line "stty -a > $out 2>&1; echo STTY-DONE"
  tmx_wait_for 'STTY-DONE$' 5 || fail "stty did not run"
  cat "$out"; rm -f "$out"
}
