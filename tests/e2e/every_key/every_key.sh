# Every key is a key while tallix holds the keyboard: Ctrl+C in Hex enters the digit C; in the
# chart Ctrl+C, Ctrl+Z, Ctrl+\ and Alt+1 each ring the bell once and change nothing; at the menu
# Ctrl+C is "any other key" and ends tallix normally. The terminal is sane after.
#   usage: every_key.sh path/to/tallix
tallix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

tmx_start_in_work keys
# What tallix writes to the terminal, to count the bells in it.
tmx pipe-pane -o -t e2e "cat >> $work/output"
bells() { tr -cd '\a' < "$work/output" | wc -c; }

# A clear screen first, so that the last run's prompt and status are not taken for this one's.
start_tallix() {
  tmx_type_line clear
  tmx_wait_gone 'STATUS=' 5 || fail "the screen did not clear"
  tmx_type_line "clear; $tallix; echo STATUS=\$?"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
}

start_tallix
tmx_send c
tmx_wait_for 'Dec' 5 || fail "the calculator did not open"
tmx_send Space
tmx_wait_for 'Hex' 5 || fail "Space did not turn to Hex"
tmx_send 1 C-c
tmx_wait_for '1C█▒' 5 || fail "Ctrl+C in Hex did not enter C"
tmx_send C-a
tmx_wait_for '1CA█▒' 5 || fail "Ctrl+A in Hex did not enter A"
tmx_send Escape
tmx_wait_for 'STATUS=0' 5 || fail "Esc did not end tallix"

start_tallix
tmx_send a
tmx_wait_for 'ASCII Tables' 5 || fail "the chart did not open"
tmx_wait_drawn || true
chart=$(tmx_screen)
for key in C-c C-z 'C-\' M-1; do
  before=$(bells)
  tmx_send "$key"
  poll_until 2 '(($(bells) > before))' || true
  sleep 0.2 # time for a second bell, which must not come
  (($(bells) == before + 1)) || fail "$key in the chart rang the bell $(($(bells) - before)) times"
  [[ $(tmx_screen) == "$chart" ]] || fail "$key changed the chart"
done
tmx_send Escape
tmx_wait_for 'STATUS=0' 5 || fail "Esc did not end tallix after the keys"

# At the menu Ctrl+C is a key like any other: tallix ends at once, not by a signal.
start_tallix
tmx_send C-c
tmx_wait_for 'STATUS=0' 5 || fail "Ctrl+C at the menu did not end tallix as any other key"
tmx_expect_sane_tty
echo "PASS: every key is a key"
