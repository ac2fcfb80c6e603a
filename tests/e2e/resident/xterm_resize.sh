# tallix --resident in an xterm on a virtual X server: unlike tmux, xterm pushes the rows above
# the cursor into its scrollback when the window shrinks and does not bring them back when it
# grows, nor moves its saved cursor with them. The calculator is up across a shrink and a growth
# back; after Esc what is typed must land on the program's prompt.
#   usage: xterm_resize.sh path/to/tallix
tallix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# For its poll helper; no tmux server is started.
source "$here/../tmux_lib.sh"
for tool in Xvfb xterm xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
export LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-xterm-XXXXXX")
server_pid="" xterm_pid=""
stop() {
  [[ -n "$xterm_pid" ]] && kill "$xterm_pid" 2>/dev/null || true
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# The X server picks a free display and names it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server_pid=$!
poll_until 10 '[[ -s $work/display ]]' || { echo "Xvfb did not start: skipped"; exit 77; }
export DISPLAY=":$(cat "$work/display")"

# F9 writes the screen's text to screen.txt (whole, once the print has ended).
xterm -geometry 80x30 \
  -xrm 'XTerm*allowSendEvents: true' -xrm 'XTerm*printAttributes: 0' \
  -xrm 'XTerm*printerAutoClose: true' \
  -xrm "XTerm*printerCommand: cat > $work/screen.part && mv $work/screen.part $work/screen.txt" \
  -xrm 'XTerm*VT100.translations: #override <Key>F9: print()' \
  -e env TERM=xterm PS1='$ ' HOME="$work" HISTFILE= "$tallix" --resident bash --norc --noprofile &
xterm_pid=$!
wid=""
poll_until 10 'wid=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -1); [[ -n $wid ]]' ||
  { echo "FAIL: xterm did not open" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  cat "$work/screen.txt" >&2 2>/dev/null || true
  exit 1
}
keys() { xdotool key --window "$wid" "$@" 2>/dev/null; }
typed() { xdotool type --window "$wid" "$1" 2>/dev/null; }

# The screen's text as xterm prints it.
screen_text() {
  rm -f "$work/screen.txt"
  keys F9
  poll_until 2 '[[ -f $work/screen.txt ]]' || return 1
  sed -e 's/\x1b#5//g' -e 's/\x1b\[0m//g' -e 's/\r$//' "$work/screen.txt"
}
screen_has() {
  local text
  text=$(screen_text) || return 1
  grep -Eq -- "$1" <<<"$text"
}
wait_for() {
  local wanted=$1
  poll_until "${2:-5}" 'screen_has "$wanted"'
}
terminal_size() {
  local tallix_pid
  tallix_pid=$(pgrep -P "$xterm_pid" | head -1)
  stty -F "$(readlink "/proc/$tallix_pid/fd/0")" size
}

wait_for '^\$' 10 || fail "the shell under the resident did not start"
typed 'seq 100'
keys Return
wait_for '^100$' || fail "seq did not print"
keys F12
wait_for 'Press \(c\)alculator' || fail "F12 did not bring the prompt"
typed c
wait_for 'Dec' || fail "c did not open the calculator"
xdotool windowsize --usehints "$wid" 80 20 2>/dev/null
poll_until 5 '[[ "$(terminal_size)" == "20 80" ]]' || fail "the window did not shrink"
wait_for 'tallix needs 80' || fail "no notice on a terminal too small"
xdotool windowsize --usehints "$wid" 80 30 2>/dev/null
poll_until 5 '[[ "$(terminal_size)" == "30 80" ]]' || fail "the window did not grow back"
wait_for 'Dec' || fail "the calculator did not come back"
keys Escape
poll_until 5 '! screen_has Dec' || fail "Esc did not leave the calculator"
typed 'echo typed-""here'
keys Return
wait_for '^typed-here$' || fail "the typed line did not run"
# The typed line stands on the prompt, right below seq's last line.
screen_text | grep -B2 -E '^typed-here$' | head -2 | tr '\n' '|' | grep -Fqx '100|$ echo typed-""here|' ||
  fail "what was typed is not on the program's prompt"
echo "PASS: xterm_resize"
