# A crash (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL) ends tallix with the terminal given back: in
# the calculator it leaves the alternate screen, shows the cursor and puts the tty's modes back.
source "$(dirname "$0")/shell_lib.sh"
shell_start
# No core file is left behind; in a sanitized build the sanitizer leaves these signals to the
# program, as a plain build does (its own report would end the program with another status).
tmx_type_line 'ulimit -c 0; export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0; clear'

for signal in SEGV BUS ABRT FPE ILL; do
  tmx_type_line clear
  run_to_prompt
  open_calculator
  [[ $(tmx_pane_format '#{cursor_flag}') == 0 ]] || fail "the calculator shows the cursor"
  kill -"$signal" "$(tmx_foreground_pid)"
  tmx_wait_for "STATUS=$((128 + $(kill -l "$signal")))" 5 || fail "SIG$signal did not end tallix"
  expect_screen_back
  tmx_screen_has "$TMX_MENU_PROMPT_RE" || fail "after SIG$signal the user's screen is not back"
  tmx_expect_sane_tty
done
echo PASS
