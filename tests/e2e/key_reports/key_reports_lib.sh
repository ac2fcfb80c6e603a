# What the key-report scripts share: the tmux helpers, a pane whose output (what tallix writes to
# the terminal) gathers in $work/output, and the menu's prompt.
#   usage: source key_reports_lib.sh path/to/tallix name
tallix=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../tmux_lib.sh
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

tmx_start_in_work "$2"
tmx pipe-pane -o -t e2e "cat >> $work/output"
