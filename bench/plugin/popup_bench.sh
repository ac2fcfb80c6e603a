#!/bin/bash
# The tmux plugin measured: prefix key to the calculator's face on the screen, the median over
# runs. A tmux client (the "inner" server, where the plugin is loaded) runs in a pane of another
# tmux server that stands for the user's terminal, as in the popup's end-to-end test. That outer
# server is driven through one control-mode client, so that neither sending the key nor reading
# the screen back costs a process: each look at the screen is a capture-pane over its socket.
#   usage: popup_bench.sh path/to/tallix path/to/tallix.tmux [runs]
set -u
tallix=$(realpath "$1")
plugin=$(realpath "$2")
runs=${3:-25}
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-popup-XXXXXX") || exit 1
socket="bench-popup-$$"
inner() { tmux -L "$socket-inner" -f "$work/inner.conf" "$@"; }
outer() { tmux -L "$socket-outer" -f "$work/outer.conf" "$@"; }
finish() {
  [[ -n ${control_pid-} ]] && kill "$control_pid" 2>/dev/null
  inner kill-server 2>/dev/null
  outer kill-server 2>/dev/null
  rm -rf "$work"
  # tmux 3.3a leaves its socket behind when its server is killed.
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$UID/$socket-inner" "${TMUX_TMPDIR:-/tmp}/tmux-$UID/$socket-outer"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
  echo "popup_bench: $*" >&2
  [[ -n ${POPUP_BENCH_DEBUG-} ]] && outer capture-pane -p -t bench >&2
  exit 1
}

# The plugin as it is installed or cloned, with its default tallix built next to it: the one
# that a key starts straight, without @tallix-command.
mkdir -p "$work/plugin/build/bin"
cp "$plugin" "$work/plugin/tallix.tmux"
ln -s "$tallix" "$work/plugin/build/bin/tallix"
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  "run-shell '$work/plugin/tallix.tmux'" >"$work/inner.conf"
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  >"$work/outer.conf"
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR=$work/run env -u TMUX -u TMUX_PANE tmux -L "$socket-inner" -f "$work/inner.conf" \
  new-session -d -s bench -x 100 -y 30 -c "$work" "PS1='$ ' bash --norc --noprofile"
outer new-session -d -s bench -x 100 -y 31 \
  "env -u TMUX -u TMUX_PANE tmux -L '$socket-inner' -f '$work/inner.conf' attach -t bench"

coproc control { outer -C attach -t bench 2>&1; }
control_pid=$control_PID

# Reads the control client's answer to the command it was sent last; its output lines in
# `answer`. The blocks of its own commands are flagged 1, others (its attaching) 0.
answer=()
read_answer() {
  answer=()
  local line in_block=0
  while IFS= read -r -t 5 line <&"${control[0]}"; do
    case $line in
      %begin*" 1") in_block=1 ;;
      %end* | %error*) ((in_block)) && return 0 ;;
      *) ((in_block)) && answer+=("$line") ;;
    esac
    seen=$line
  done
  fail "no answer to: $1 (last line read: ${seen-none})"
}
# Runs one command through the control client.
ask() {
  printf '%s\n' "$1" >&"${control[1]}"
  read_answer "$1"
}
screen() {
  ask 'capture-pane -p -t bench'
  printf -v screen '%s\n' "${answer[@]}"
}
# Waits, looking as fast as the socket allows, until the screen shows a text, or until it is
# what it was before the popup (the popup gone and tallix ended).
wait_for_face() {
  local deadline=$((${EPOCHREALTIME/./} + 5000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    screen
    [[ $screen == *"$1"* ]] && return 0
  done
  fail "the screen never showed '$1': $screen"
}
wait_for_screen() {
  local deadline=$((${EPOCHREALTIME/./} + 5000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    screen
    [[ $screen == "$1" ]] && return 0
  done
  fail "the screen never came back"
}

# A command sent before the client is attached would run without it ("no current client").
while IFS= read -r -t 5 line <&"${control[0]}" && [[ $line != %session-changed* ]]; do :; done
[[ ${line-} == %session-changed* ]] || fail "the control client did not attach"
ask 'refresh-client -f no-output'
wait_for_face '$'
sleep 0.2  # the client's first drawing settles; this is no measurement
screen
before=$screen

tenths() { printf '%d.%d' $(($1 / 10)) $(($1 % 10)); }

# One press of the key: its time from the key to the face, in tenths of a ms, in `took`.
press_once() {
  local started
  started=${EPOCHREALTIME/./}
  ask "send-keys -t bench $1"
  wait_for_face '█Dec█'
  took=$(((${EPOCHREALTIME/./} - started) / 100))
  ask 'send-keys -t bench Escape'
  wait_for_screen "$before"
}

# The median of the times in the named array, with the fastest and the slowest.
report() {
  local what=$1 goal=${3-} line
  local -n times=$2
  local -a sorted
  mapfile -t sorted < <(printf '%s\n' "${times[@]}" | sort -n)
  line="$what, median of $runs: $(tenths "${sorted[runs / 2]}") ms"
  line+=" (fastest $(tenths "${sorted[0]}"), slowest $(tenths "${sorted[runs - 1]}"))"
  if [[ -n $goal ]]; then
    local met=missed
    ((sorted[runs / 2] <= goal * 10)) && met=met
    line+="; goal at most $goal ms: $met"
  fi
  echo "$line"
}

# The floor: the same popup bound straight to tallix, with no plugin between.
inner bind-key B display-popup -B -E -w 80 -h 25 -x '#{popup_pane_left}' -y '#{popup_pane_top}' \
  -e TALLIX_KEYS=c -e TMUX_PANE= "exec '$tallix'"
# The three in turn, run after run, so that a passing load falls on each alike: the plugin's
# default tallix (started straight from the key), the floor, and the plugin with @tallix-command
# naming the program (which goes through the plugin's bash in the popup).
straight=() floor=() named=()
for ((run = 0; run < runs; run++)); do
  press_once 'C-b Y'
  straight+=("$took")
  press_once 'C-b B'
  floor+=("$took")
  inner set -g @tallix-command "$tallix"
  press_once 'C-b Y'
  named+=("$took")
  inner set -gu @tallix-command
done
report "${plugin##*/}: prefix key to the calculator's face" straight 25
report "a popup bound straight to tallix: key to the face" floor
report "${plugin##*/} with @tallix-command set: key to the face" named
