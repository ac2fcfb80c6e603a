# tallix in a 120x40 pane full of coloured text with the cursor on row 30: the calculator and the
# chart sit on rows 6-30, columns 0-79 (the rows the page was read from); every cell outside
# them keeps its character and look while the tool is open; Esc puts the pane back byte for byte.
#   usage: big_pane.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/pane_lib.sh"
TMX_WIDTH=120 TMX_HEIGHT=40 tmx_start_in_work pane
cp "$here/fill_pane.sh" "$work/fill.sh"

cursor_row() { tmx display-message -p -t e2e '#{cursor_y}'; }

for tool in calculator chart; do
  # The last run's prompt must be gone before the new one is waited for.
  tmx_type_line clear
  tmx_wait_gone "$TMX_MENU_PROMPT_RE" 5 || fail "$tool: the screen did not clear"
  tmx_type_line "clear; bash fill.sh; $tallix"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$tool: no menu prompt"
  [[ $(cursor_row) == 30 ]] || fail "$tool: the prompt is not on row 30"
  tmx_screen | sed -n 31p | grep -Eq "^$TMX_MENU_PROMPT_RE" || fail "$tool: the prompt is not on row 30"
  capture "$work/before"
  tmx_screen > "$work/before.text"
  if [[ $tool == calculator ]]; then
    tmx_send c
    tmx_wait_for 'Dec' 5 || fail "the calculator did not open"
    face_re='Dec'
  else
    tmx_send a
    tmx_wait_for 'ASCII Tables' 5 || fail "the chart did not open"
    face_re='ASCII Tables'
  fi
  tmx_wait_drawn || true
  capture "$work/open"
  tmx_screen > "$work/open.text"
  # The face lies inside rows 6-30 and columns 0-79 of the pane.
  face_row=$(tmx_screen | grep -n -m1 -E "$face_re" | cut -d: -f1)
  ((face_row - 1 >= 6 && face_row - 1 <= 30)) || fail "$tool: the face is on row $((face_row - 1))"
  "$pane_cells" "$work/before" "$work/open" 6 0 25 80 >&2 ||
    fail "$tool: cells outside the page changed while it is open"
  # The page was read from those rows: left of the face (columns 0-39) they show what they did.
  diff <(sed -n 7,31p "$work/before.text" | cut -c1-40) <(sed -n 7,31p "$work/open.text" | cut -c1-40) >&2 ||
    fail "$tool: the page is not drawn over the rows it was read from"

  tmx_send Escape
  tmx_wait_gone "$face_re" 5 || fail "$tool: Esc did not leave"
  tmx_wait_for '^\$ ?$' 5 || fail "$tool: the shell's prompt did not come back"
  capture "$work/after"
  # Byte for byte, but for the shell's prompt "$ " (after a reset of the look) on the row after
  # tallix's, which was blank.
  diff "$work/before" <(sed -E '32s/^(\x1b\[[0-9;]*m)*\$ *$//' "$work/after") >&2 ||
    fail "$tool: the pane was not put back"
done
echo "PASS: a 120x40 pane"
