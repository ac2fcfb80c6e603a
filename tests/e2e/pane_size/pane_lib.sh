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
