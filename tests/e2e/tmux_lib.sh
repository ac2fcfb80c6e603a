# Shared by the end-to-end scripts: one private tmux server per test, an 80x25 pane, keys sent and
# the screen read back. Source it; every function fails the test with a message when it must.
set -euo pipefail
# Without tmux there is no terminal to test in: the test is skipped, not failed.
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

TMX_SOCKET="e2e-$$-${RANDOM}"
# tallix's menu prompt as it shows, and as an extended regular expression for the screen checks.
TMX_MENU_PROMPT='Press (c)alculator, (a)scii tables or esc:'
TMX_MENU_PROMPT_RE='Press \(c\)alculator, \(a\)scii tables or esc:'
TMX_CONF="${TMPDIR:-/tmp}/$TMX_SOCKET.conf"
tmx() { tmux -L "$TMX_SOCKET" -f "$TMX_CONF" "$@"; }

fail() { echo "FAIL: $*" >&2; tmx_dump >&2 || true; exit 1; }

# Starts the server with a shell in an 80x25 pane (TMX_WIDTH and TMX_HEIGHT choose another size);
# extended keys are on so that Shift+Space reaches the program as CSI 32;2u.
tmx_start() {
  local workdir=${1:-$PWD}
  printf '%s\n' 'set -g extended-keys always' 'set -g default-terminal tmux-256color' \
    'set -g status off' 'set -g escape-time 0' > "$TMX_CONF"
  # The pane keeps TMUX and TMUX_PANE, so that a program in it can read the pane back.
  tmx new-session -d -s e2e -x "${TMX_WIDTH:-80}" -y "${TMX_HEIGHT:-25}" -c "$workdir" "env -i TMUX=\"\$TMUX\" TMUX_PANE=\"\$TMUX_PANE\" TERM=tmux-256color HOME=$workdir HISTFILE= PATH=/usr/bin:/bin PS1='$ ' bash --norc --noprofile"
  trap tmx_stop EXIT
  tmx_wait_for '\$' 5 || fail "the shell did not start"
}

# tmux 3.3 leaves its socket behind when the server is killed: the socket goes with it here.
tmux_stop_server() {
  tmux -L "$1" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$1"
}
tmx_stop() { tmux_stop_server "$TMX_SOCKET"; rm -f "$TMX_CONF"; }

# A second tmux server, the "inner" one, for a test whose tmux client runs in a pane of the test's
# own server (which then stands for the user's terminal): sets `work` (a scratch folder named for
# the test), `inner_socket` and `inner_conf`, and takes both servers and the folder away at the
# end. `inner` runs a command of that server.
tmx_inner_setup() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$1-XXXXXX")
  inner_socket="$TMX_SOCKET-inner"
  inner_conf="$work/inner.conf"
  trap 'tmux_stop_server "$inner_socket"; tmx_stop; rm -rf "$work"' EXIT
}
inner() { tmux -L "$inner_socket" -f "$inner_conf" "$@"; }

# Makes a scratch folder $work (removed at the end) and starts the pane's shell in it.
tmx_start_in_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$1-XXXXXX")
  tmx_start "$work"
  trap 'tmx_stop; rm -rf "$work"' EXIT
}

tmx_send() { tmx send-keys -t e2e "$@"; }
tmx_type_line() { tmx send-keys -t e2e -l "$1"; tmx send-keys -t e2e Enter; }

tmx_screen() { tmx capture-pane -p -t e2e; }
tmx_screen_attrs() { tmx capture-pane -p -e -N -t e2e; }
tmx_dump() { echo "---- screen ----"; tmx_screen; echo "----------------"; }

# Whether the screen matches an extended regular expression. The screen is read whole first: with
# pipefail, grep -q quitting early would fail the pipe and hide the match.
tmx_screen_has() {
  local screen
  screen=$(tmx_screen)
  grep -Eq -- "$1" <<<"$screen"
}

source "$(dirname "${BASH_SOURCE[0]}")/poll_lib.sh"

# Waits until the screen matches an extended regular expression; fails after the timeout.
tmx_wait_for() {
  local wanted=$1
  poll_until "${2:-5}" 'tmx_screen_has "$wanted"'
}

# Waits until the screen no longer matches.
tmx_wait_gone() {
  local unwanted=$1
  poll_until "${2:-5}" '! tmx_screen_has "$unwanted"'
}

# The tty modes of the pane, read by a command run in it: prints what `stty -a` said.
tmx_stty() {
  local out="${TMPDIR:-/tmp}/e2e-stty-$$"
  # The quotes keep the typed line itself from matching what is waited for.
  tmx_type_line "stty -a > $out 2>&1; echo STTY-\"\"DONE"
  tmx_wait_for '^STTY-DONE$' 5 || fail "stty did not run"
  cat "$out"; rm -f "$out"
}

# One of the pane's formats, e.g. tmx_pane_format '#{alternate_on}'.
tmx_pane_format() { tmx display-message -p -t e2e "$1"; }

# Waits until a pane format has the value; fails after the timeout.
tmx_wait_format() {
  local format=$1 value=$2
  poll_until "${3:-5}" '[[ $(tmx_pane_format "$format") == "$value" ]]'
}

# Waits until tallix's page is all on the screen: each drawing ends by hiding the cursor.
tmx_wait_drawn() { tmx_wait_format '#{cursor_flag}' 0 "${1:-5}"; }

# The pid of the program that the pane's shell runs in the foreground (its only child).
tmx_foreground_pid() {
  local shell_pid
  shell_pid=$(tmx_pane_format '#{pane_pid}')
  local children pid
  children=$(cat "/proc/$shell_pid/task/$shell_pid/children" 2>/dev/null || ps -o pid= --ppid "$shell_pid")
  read -r pid _ <<<"$children"
  echo "$pid"
}

# Fails unless the pane's tty is back in its usual modes: line editing and echo on.
tmx_expect_sane_tty() {
  local modes
  modes=$(tmx_stty)
  grep -Eq '(^|[^-])icanon' <<<"$modes" || fail "icanon is off after the program: $modes"
  grep -Eq '(^|[^-])echo( |$)' <<<"$modes" || fail "echo is off after the program: $modes"
}
