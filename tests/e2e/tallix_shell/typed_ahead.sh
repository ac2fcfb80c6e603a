# A c typed before tallix starts is the menu choice: no prompt, the calculator at once; a
# calculation typed ahead with its Enter comes out whole.
source "$(dirname "$0")/shell_lib.sh"
shell_start

# The c arrives while sleep runs, so it waits in the tty for tallix.
tmx_type_line 'sleep 0.5; $T; echo STATUS=$?'
tmx_send c
poll_until 5 'tmx_screen_has "$CALCULATOR_RE" || tmx_screen_has "STATUS=[0-9]"' || true
tmx_screen_has "$TMX_MENU_PROMPT_RE" && fail "a prompt was printed though a key was waiting"
if tmx_screen_has "$CALCULATOR_RE"; then
  [[ $(tmx_pane_format '#{alternate_on}') == 1 ]] || fail "the calculator is not on the alternate screen"
  tmx_send Escape
fi
tmx_wait_for 'STATUS=0' 5 || fail "tallix did not end"
tmx_screen_has "$TMX_MENU_PROMPT_RE" && fail "a prompt shows after the end"
expect_screen_back
tmx_expect_sane_tty

# A whole calculation typed ahead, Enter and all: the tty made the Enter a line feed before tallix
# took it over, and that line feed is the Enter key: 7 + 5 Enter shows 12.
tmx_type_line clear
tmx_wait_gone 'STATUS=' 5 || fail "the screen did not clear"
tmx_type_line 'sleep 1; $T; echo STATUS=$?'
tmx_send c 7 + 5 Enter
tmx_wait_for "$CALCULATOR_RE" 5 || fail "the typed-ahead c did not open the calculator"
tmx_wait_for '12\.0000' 5 || fail "the typed-ahead Enter did not end the calculation"
tmx_send Escape
tmx_wait_for 'STATUS=0' 5 || fail "tallix did not end"
expect_screen_back
tmx_expect_sane_tty
echo PASS
