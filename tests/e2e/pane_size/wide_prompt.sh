# tallix's prompt in a 120x40 pane with 50 characters before the cursor on row 30, and with the
# cursor at column 99: the prompt runs on past column 80 on its row (from column 99 it wraps at
# the pane's edge, below the page), as the terminal shows it, and while the chart or the calculator is up every cell outside the page is as it was and the
# page's rows left of the face are the rows it was read from (nothing scrolled).
#   usage: wide_prompt.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/pane_lib.sh"
TMX_WIDTH=120 TMX_HEIGHT=40 tmx_start_in_work pane
# From column 99 the prompt wraps at the pane's edge onto row 31.
prompt_end_re='tables or esc:'
printf 'for i in $(seq 0 29); do echo "line $i"; done\n' > "$work/lines.sh"

for case in "50 a ASCII Tables" "99 c Dec"; do
  read -r column key face_re <<<"$case"
  tmx_type_line clear
  tmx_wait_gone "$prompt_end_re" 5 || fail "the screen did not clear"
  tmx_type_line "clear; bash lines.sh; printf '%${column}s' '' | tr ' ' '-'; $tallix"
  tmx_wait_for "$prompt_end_re" 5 || fail "column $column: no menu prompt"
  tmx_screen | sed -n 31p | grep -q -- "^-\{$column\}Press" ||
    fail "column $column: the prompt does not start on row 30"
  capture "$work/before"
  tmx_screen > "$work/before.text"
  tmx_send "$key"
  tmx_wait_for "$face_re" 5 || fail "column $column: the tool did not open"
  tmx_wait_drawn || true
  capture "$work/open"
  tmx_screen > "$work/open.text"
  grep -q '^line 16' "$work/open.text" || fail "column $column: line 16 is gone while the tool is up"
  "$pane_cells" "$work/before" "$work/open" 6 0 25 80 >&2 ||
    fail "column $column: cells outside the page changed while it is open"
  left() { sed -n 7,31p "$1" | cut -c1-8 | sed 's/ *$//'; }
  diff <(left "$work/before.text") <(left "$work/open.text") >&2 ||
    fail "column $column: the page is not lined up with the rows it was read from"
  tmx_send Escape
  tmx_wait_gone "$face_re" 5 || fail "column $column: Esc did not leave"
done
echo "PASS: the prompt past column 80"
