# What the pane-size scripts share: the programs under test, the tmux helpers, and the capture of
# the test's pane with every cell's look. Each script starts its own pane (or inner server).
#   source it with: path/to/tallix path/to/pane_cells
tallix=$(realpath "$1")
pane_cells=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tmux_lib.sh
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

capture() { tmx capture-pane -p -e -N -t e2e >"$1"; }

# Waits for the calculator over the page whose top left is the terminal's cell (LEFT, TOP) and
# checks that every cell around its face (rows 4-20, columns 48-79 of the page) shows what the
# capture REFERENCE holds (the drawing may still be on its way); then Esc leaves.
#   usage: calculator_leaves_alone REFERENCE TOP LEFT WHAT
calculator_leaves_alone() {
  local reference=$1 top=$2 left=$3 what=$4
  tmx_wait_for 'Dec' 5 || fail "$what: the calculator did not open"
  tmx_wait_for 'CE' 5 || fail "$what: the calculator's face is not whole"
  poll_until 5 'capture "$work/open"
    "$pane_cells" "$reference" "$work/open" $((top + 4)) $((left + 48)) 17 32 >"$work/cells" 2>&1' || {
    cat "$work/cells" >&2
    fail "$what: cells around the face do not show what the terminal showed"
  }
  tmx send-keys -t e2e Escape
  tmx_wait_gone 'Dec' 5 || fail "$what: Esc did not leave"
}
