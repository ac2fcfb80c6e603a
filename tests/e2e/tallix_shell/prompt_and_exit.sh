# tallix over a coloured screen: the prompt comes at the cursor, the colours stay, a key that is
# not on the menu ends it with the prompt still there (the shell going on on the next line), and
# the tty is sane afterwards.
source "$(dirname "$0")/shell_lib.sh"
shell_start

tmx_type_line "C='\\033[1;33;44m YELLOW ON BLUE \\033[0m\\n\\033[31mred\\033[0m\\n'; clear"
tmx_wait_gone 'clear' 5 || fail "the screen did not clear"
tmx_type_line 'printf "$C"; $T; echo STATUS=$?'
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no prompt"
# Row 0 is the command line, rows 1 and 2 the coloured output, the prompt on row 3.
[[ $(tmx_screen | sed -n 4p) == "$TMX_MENU_PROMPT" ]] || fail "the prompt is not on the row after the output"
[[ $(tmx_pane_format '#{cursor_x} #{cursor_y}') == "${#TMX_MENU_PROMPT} 3" ]] ||
  fail "the cursor is not after the prompt: $(tmx_pane_format '#{cursor_x} #{cursor_y}')"
[[ $(tmx_pane_format '#{alternate_on}') == 0 ]] || fail "the prompt went to the alternate screen"
tmx_screen_attrs | sed -n 2p | grep -q '44m' || fail "the blue background is gone"

tmx_send x
tmx_wait_for 'STATUS=0' 5 || fail "x did not end tallix"
tmx_screen_has "^$TMX_MENU_PROMPT_RE" || fail "the prompt is gone after x"
# What the shell prints next starts a line of its own.
tmx_screen_has "^$TMX_MENU_PROMPT_RE\$" || fail "the prompt does not end its line"
tmx_screen_has '^STATUS=0$' || fail "the status is not on a line of its own"
tmx_screen_has 'YELLOW ON BLUE' || fail "the user's screen is gone"
expect_screen_back
tmx_expect_sane_tty
echo PASS
