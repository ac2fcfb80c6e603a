# What the one-look scripts share, on top of pane_lib.sh: the tools as they show on the page, the
# checks of a capture polled until they pass, and a tool opened, checked and left.
#   source it with: path/to/tallix path/to/pane_cells [more arguments for the script]
source "$(dirname "${BASH_SOURCE[0]}")/../pane_size/pane_lib.sh"

# Each tool as its key, the text of its first row and of its last, and its top row, left column,
# rows and columns on the page.
calculator="c ▒{30} ░CE.░ 4 48 17 32"
chart="a ASCII.Tables ESC.┘ 4 50 19 30"

# Captures the pane as $work/during until pane_cells, given these arguments (which name that
# capture), passes; its last report goes to standard error when it never does.
capture_passes() {
  local -a arguments=("$@")
  poll_until 5 'capture "$work/during"; "$pane_cells" "${arguments[@]}" >"$work/report" 2>&1' &&
    return 0
  cat "$work/report" >&2
  return 1
}

# The row of the screen (from 0) whose text first matches, or nothing.
screen_row_of() {
  tmx_screen | grep -n -m1 -E -- "$1" | cut -d: -f1 | { read -r n && echo $((n - 1)); }
}

# Opens the tool ($2, as above) with the keys after it, on a page whose top $3 rows lie beyond the
# terminal's top edge: it must come whole, its first row on the terminal's row top - hidden, every
# cell around it as in the capture taken just before; Esc must take it away. $1 names the case.
tool_opens_whole() {
  local what=$1 tool=$2 hidden=$3
  shift 3
  local key first last top left rows columns
  read -r key first last top left rows columns <<<"$tool"
  capture "$work/before"
  tmx_send "$@"
  tmx_wait_for "$last" 5 || fail "$what: the tool did not open whole"
  capture_passes "$work/before" "$work/during" $((top - hidden)) "$left" "$rows" "$columns" ||
    fail "$what: the cells around the tool moved or changed"
  [[ $(screen_row_of "$first") == $((top - hidden)) ]] ||
    fail "$what: the tool's first row is not on row $((top - hidden))"
  tmx_send Escape
  tmx_wait_gone "$last" 5 || fail "$what: Esc did not leave"
}
