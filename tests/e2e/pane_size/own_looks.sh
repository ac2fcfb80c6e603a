# tallix over a light theme's pane: while the calculator or the chart is up, every cell outside
# the tool's face shows what the pane showed, glyph and whole look (the default colours, 256 and
# RGB colours, italic, dim, a wide character whole); Esc puts the pane back.
#   usage: own_looks.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/pane_lib.sh"

tmx_start_in_work looks
# The outer terminal of a light theme: dark text on a pale ground where the cells say "default".
tmx set -g window-style 'fg=colour16,bg=colour255'
cp "$here/fill_looks.sh" "$work/fill.sh"

# Waits until the terminal's cells outside the rectangle equal the capture's ($1 TOP LEFT ROWS
# COLUMNS): the drawing may still be on its way; the last comparison's report stays in $work/cells.
cells_equal() {
  local reference=$1
  local -a rectangle=("${@:2}")
  poll_until 5 'capture "$work/open"; "$pane_cells" "$reference" "$work/open" "${rectangle[@]}" >"$work/cells" 2>&1' &&
    return 0
  cat "$work/cells" >&2
  return 1
}

# key, what the face shows, and the face's rows and columns on the page (top left rows columns).
for tool in "c Dec 4 48 17 32" "a ASCII 4 50 19 30"; do
  read -r key face top left rows columns <<< "$tool"
  tmx_type_line clear
  tmx_wait_gone "$TMX_MENU_PROMPT_RE" 5 || fail "$key: the screen did not clear"
  tmx_type_line "clear; LC_ALL=C.UTF-8 bash fill.sh; $tallix"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$key: no menu prompt"
  capture "$work/before"
  tmx_send "$key"
  tmx_wait_for "$face" 5 || fail "$key: the tool did not open"
  # The face is drawn whole once its last row is there.
  tmx_wait_for "$( [[ $key == c ]] && echo 'CE' || echo '31  1F')" 5 || fail "$key: no whole face"
  cells_equal "$work/before" "$top" "$left" "$rows" "$columns" ||
    fail "$key: cells outside the face do not look as they did"
  tmx_send Escape
  tmx_wait_gone "$face" 5 || fail "$key: Esc did not leave"
  tmx_wait_for '^\$ *$' 5 || fail "$key: the shell's prompt did not come back"
  capture "$work/after"
  # The same, but for the shell's prompt "$ " on the line after tallix's.
  "$pane_cells" "$work/before" <(sed 's/^\$ *$//' "$work/after") 0 0 0 0 >&2 ||
    fail "$key: the pane was not put back"
done
echo "PASS: the pane's own looks around the face"
