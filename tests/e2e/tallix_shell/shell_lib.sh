# What the tallix shell tests share: the tmux helpers (the menu prompt with them), the program.
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
TALLIX=${1:?the tallix executable}
# shellcheck source=../tmux_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tmux_lib.sh"

CALCULATOR_RE='Dec'

# Starts the pane with the program's path in $T, and a clear screen.
shell_start() {
  tmx_start "${TMPDIR:-/tmp}"
  tmx_type_line "T='$TALLIX'; clear"
  tmx_wait_gone 'clear' 5 || fail "the screen did not clear"
}

# Runs tallix in the pane, its status printed after it; waits for the prompt.
run_to_prompt() {
  tmx_type_line '$T; echo STATUS=$?'
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no prompt"
}

# From the prompt into the calculator; the calculator draws on the alternate screen.
open_calculator() {
  tmx_send c
  tmx_wait_format '#{alternate_on}' 1 || fail "the calculator did not draw"
  tmx_wait_for "$CALCULATOR_RE" 5 || fail "no calculator face"
}

# The user's screen is back: the normal screen and a visible cursor.
expect_screen_back() {
  [[ $(tmx_pane_format '#{alternate_on}') == 0 ]] || fail "still on the alternate screen"
  [[ $(tmx_pane_format '#{cursor_flag}') == 1 ]] || fail "the cursor stayed hidden"
}
