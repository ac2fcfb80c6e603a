# tallix inside GNU screen, which a tmux pane hosts: screen's settings are its own (no alternate
# screen), and the pane shows what screen draws.
#   usage: gnu_screen.sh path/to/tallix case
tallix=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tmux_lib.sh"
command -v screen >/dev/null || { echo "GNU screen is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8

PROMPT='Press \(c\)alculator, \(a\)scii tables or esc:'

tmx_start_in_work gnu_screen
screen_dir="$work/screens"
mkdir -m 700 "$screen_dir"
gnu_screen() { SCREENDIR="$screen_dir" screen -S e2e "$@"; }
# A detached session would outlive the pane: it is ended first.
trap 'gnu_screen -X quit >/dev/null 2>&1 || true; tmx_stop; rm -rf "$work"' EXIT

# screen in the pane, with no settings file of the user's, and a plain shell in its window.
tmx_type_line "LC_ALL=C.UTF-8 SCREENDIR=$screen_dir screen -c /dev/null -S e2e bash --norc --noprofile"
tmx_type_line 'echo IN-""SCREEN=$STY'
tmx_wait_for '^IN-SCREEN=[0-9]+\.e2e' 5 || fail "screen did not start"

# A coloured line and a row of text the pop-up covers: both must come back.
show_text() {
  tmx_type_line "clear; printf '\\e[32mgreen\\e[0m line\\n'; for i in \$(seq 1 12); do printf 'text row %02d %s\\n' \$i \$(printf '%060d' 0); done"
  tmx_wait_for '^text row 12' 5 || fail "the text was not printed"
}

# The pane's cells and looks; a blank drawn again at the end of a row is the blank that was there.
pane_looks() { tmx capture-pane -p -e -t e2e; }

# The pane without the row the shell's next prompt takes.
pane_without_row() {
  pane_looks | sed "$1d"
}

case_plain() {
  show_text
  tmx_type_line "$tallix"
  tmx_wait_for "$PROMPT" 5 || fail "tallix did not prompt"
  local before row
  before=$(pane_looks)
  row=$(($(tmx_pane_format '#{cursor_y}') + 1))
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after tallix"
  # Every row as it was with the prompt on it; the shell's prompt on the row below it.
  poll_until 5 '[[ "$(pane_without_row $((row + 1)))" == "$(echo "$before" | sed "$((row + 1))d")" ]]' || {
    diff <(echo "$before" | sed "$((row + 1))d") <(pane_without_row $((row + 1))) | cat -v >&2
    fail "the screen is not as it was before the calculator"
  }
  [[ "$(tmx_screen | sed -n "$((row + 1))p")" =~ ^\$\ ?$ ]] || fail "the shell's prompt is not below tallix's"
}

case_resident() {
  tmx_type_line "$tallix --resident bash --norc --noprofile"
  tmx_type_line 'echo RESIDENT-""READY'
  tmx_wait_for '^RESIDENT-READY$' 5 || fail "the shell under the resident did not answer"
  show_text
  local before place
  before=$(pane_looks)
  place=$(tmx_pane_format '#{cursor_x},#{cursor_y}')
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  poll_until 5 '[[ "$(pane_looks)" == "$before" ]]' || {
    diff <(echo "$before") <(pane_looks) | cat -v >&2
    fail "the screen is not as it was before the pop-up"
  }
  [[ "$(tmx_pane_format '#{cursor_x},#{cursor_y}')" == "$place" ]] || fail "the cursor is not where it was"
}

"case_$case_name"
echo "PASS: gnu_screen $case_name"
