# What the hostile-input scripts share: the tmux helpers, tallix started in a scratch folder,
# and the checks that the terminal was given back.
tallix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tmux_lib.sh
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

# A clear screen first, so that the last run's prompt and status are not taken for this one's;
# then tallix, its status printed after it, and a key from its menu.
start_tool() {
  tmx_type_line clear
  tmx_wait_gone 'STATUS=' 5 || fail "the screen did not clear"
  tmx_type_line "clear; $tallix; echo STATUS=\$?"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
  tmx_send "$1"
  tmx_wait_for "$2" 5 || fail "the tool did not open after $1"
}

# tallix has ended, the user's screen is back with a visible cursor and the tty is sane.
expect_ended_and_restored() {
  tmx_wait_for 'STATUS=0' "${1:-5}" || fail "tallix did not end"
  [[ $(tmx_pane_format '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
  [[ $(tmx_pane_format '#{cursor_flag}') == 1 ]] || fail "the cursor stayed hidden"
  tmx_expect_sane_tty
}

# The processor time (user and system, in clock ticks) that a process has used.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
