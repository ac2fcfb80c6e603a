# Shared by the resident's end-to-end scripts, sourced with their arguments (path/to/tallix and
# the case): tmux_lib, the prompt, and the wait for tallix to have the terminal.
tallix=$(realpath "$1")
case_name=$2
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../tmux_lib.sh"
export LC_ALL=C.UTF-8

PROMPT='Press \(c\)alculator, \(a\)scii tables or esc:'

# Waits until tallix runs its program, and so has the terminal; the caller's pid is tallix's.
# tallix is the shell's child, or that child's (a script run by sh).
wait_for_resident() {
  poll_until 5 'pid=$(tmx_foreground_pid)
    [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == tallix ]] || read -r pid _ < <(ps -o pid= --ppid "$pid")
    [[ -n "$pid" && "$(cat "/proc/$pid/comm" 2>/dev/null)" == tallix ]] &&
      [[ -n "$(ps -o pid= --ppid "$pid")" ]]'
}
