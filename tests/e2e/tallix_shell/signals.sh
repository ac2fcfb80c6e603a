# SIGTERM, SIGINT and SIGHUP end tallix with the terminal given back: at the prompt and inside
# the calculator (alternate screen, hidden cursor).
source "$(dirname "$0")/shell_lib.sh"
shell_start

run_to_prompt
kill -TERM "$(tmx_foreground_pid)"
tmx_wait_for 'STATUS=143' 5 || fail "SIGTERM at the prompt did not end tallix"
tmx_screen_has "$TMX_MENU_PROMPT_RE" || fail "the prompt is gone"
expect_screen_back

for signal in TERM INT HUP; do
  tmx_type_line clear
  run_to_prompt
  open_calculator
  [[ $(tmx_pane_format '#{cursor_flag}') == 0 ]] || fail "the calculator shows the cursor"
  kill -"$signal" "$(tmx_foreground_pid)"
  if [[ $signal == INT ]]; then
    # An interactive bash drops the rest of the line when its job dies of SIGINT.
    tmx_wait_for '^\$ ?$' 5 || fail "SIGINT did not end tallix"
  else
    tmx_wait_for "STATUS=$((128 + $(kill -l "$signal")))" 5 || fail "SIG$signal did not end tallix"
  fi
  expect_screen_back
  tmx_screen_has "$TMX_MENU_PROMPT_RE" || fail "after SIG$signal the user's screen is not back"
done
tmx_expect_sane_tty
echo PASS
