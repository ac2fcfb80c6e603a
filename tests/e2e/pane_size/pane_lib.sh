# What the scripts over a 120x40 pane share: the programs under test, the tmux helpers, the pane
# started in a scratch folder, and its capture with every cell's look.
#   source it with: path/to/tallix path/to/pane_cells
tallix=$(realpath "$1")
pane_cells=$(realpath "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tmux_lib.sh
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

TMX_WIDTH=120 TMX_HEIGHT=40 tmx_start_in_work pane
capture() { tmx capture-pane -p -e -N -t e2e > "$1"; }
