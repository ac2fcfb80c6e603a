# A c typed before tallix starts is the menu choice: no prompt, the calculator at once.
source "$(dirname "$0")/shell_lib.sh"
shell_start

# The c arrives while sleep runs, so it waits in the tty for tallix.
tmx_type_line 'sleep 0.5; $T; echo STATUS=$?'
tmx_send c
for ((i = 0; i < 100; i++)); do
  if tmx_screen_has "$CALCULATOR_RE" || tmx_screen_has 'STATUS=[0-9]'; then break; fi
  sleep 0.05
done
tmx_screen_has "$PROMPT_RE" && fail "a prompt was printed though a key was waiting"
if tmx_screen_has "$CALCULATOR_RE"; then
  [[ $(tmx_pane_format '#{alternate_on}') == 1 ]] || fail "the calculator is not on the alternate screen"
  tmx_send Escape
fi
tmx_wait_for 'STATUS=0' 5 || fail "tallix did not end"
tmx_screen_has "$PROMPT_RE" && fail "a prompt shows after the end"
expect_screen_back
tmx_expect_sane_tty
echo PASS
