# No terminal, a terminal smaller than 80x21, an unknown machine: one "tallix: " line, status 1,
# and the terminal as it was.
source "$(dirname "$0")/shell_lib.sh"
shell_start

expect_refusal() {
  local command=$1 what=$2
  tmx_type_line clear
  tmx_type_line "$command; echo STATUS=\$?"
  tmx_wait_for 'STATUS=1' 5 || fail "$what: no status 1"
  [[ $(tmx_screen | grep -c '^tallix: ') == 1 ]] || fail "$what: not one tallix: line"
  tmx_screen_has "$TMX_MENU_PROMPT_RE" && fail "$what: a prompt was printed"
  expect_screen_back
}

expect_refusal '$T < /dev/null' "standard input not a terminal"
expect_refusal '$T | cat; (exit ${PIPESTATUS[0]})' "standard output not a terminal"
expect_refusal 'stty cols 79; $T; s=$?; stty cols 80; (exit $s)' "79 columns"
expect_refusal 'stty rows 20; $T; s=$?; stty rows 25; (exit $s)' "20 rows"
expect_refusal 'TALLIX_MACHINE=ega $T' "an unknown machine"
tmx_type_line clear
tmx_expect_sane_tty
echo PASS
