# While a tool is up tallix asks the terminal for key reports that tell Shift+Space from Space
# (xterm's modifyOtherKeys, the kitty keyboard protocol's flags), and puts both back
# on every way out: Esc, and a signal. The reports come in as the keys they report: Shift+Space
# steps the display mode back, the kitty protocol's Esc leaves.
#   usage: key_reports.sh path/to/tallix
source "$(dirname "$0")/key_reports_lib.sh" "$1" reports
modify_on=$'\e[>4;2m' modify_off=$'\e[>4m' kitty_push=$'\e[>13u' kitty_pop=$'\e[<u'

start_calculator() {
  tmx_type_line clear
  tmx_wait_gone 'STATUS=' 5 || fail "the screen did not clear"
  tmx_type_line "clear; $tallix; echo STATUS=\$?"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "the calculator did not open"
}

# What tallix wrote after it last asked for the reports holds both of their resets.
expect_reports_put_back() {
  local output rest
  output=$(cat "$work/output")
  [[ $output == *"$kitty_push"* && $output == *"$modify_on"* ]] ||
    fail "$1: tallix did not ask for the key reports"
  rest=${output##*"$kitty_push"}
  [[ $rest == *"$kitty_pop"* ]] || fail "$1: the kitty protocol's flags were not popped"
  # Pushed on the main screen and again on the alternate one (each has its flags): every push
  # is popped.
  local pushes=${output//"$kitty_push"/} pops=${output//"$kitty_pop"/}
  pushes=$(((${#output} - ${#pushes}) / ${#kitty_push}))
  pops=$(((${#output} - ${#pops}) / ${#kitty_pop}))
  ((pushes == pops)) || fail "$1: $pushes pushes of the kitty protocol's flags, $pops pops"
  [[ ${output##*$'\e[?1049h'} == *"$kitty_push"* ]] ||
    fail "$1: the flags were not pushed on the alternate screen"
  [[ $rest == *"$modify_off"* ]] || fail "$1: modifyOtherKeys was not reset"
}

start_calculator
tmx_send -H 1b 5b 33 32 3b 32 75 # Shift+Space as the kitty protocol reports it
tmx_wait_for 'Bin' 5 || fail "Shift+Space reported as CSI 32;2u did not step back to Bin"
tmx_send -H 1b 5b 32 37 3b 32 3b 33 32 7e # and as modifyOtherKeys reports it
tmx_wait_for 'Oct' 5 || fail "Shift+Space reported as CSI 27;2;32~ did not step back to Oct"
tmx_send -H 1b 5b 32 37 75 # Esc as the kitty protocol reports it
tmx_wait_for 'STATUS=0' 5 || fail "Esc reported as CSI 27u did not end tallix"
expect_reports_put_back "after Esc"

start_calculator
kill -TERM "$(tmx_foreground_pid)"
tmx_wait_for 'STATUS=' 5 || fail "SIGTERM did not end tallix"
expect_reports_put_back "after SIGTERM"
tmx_expect_sane_tty
echo "PASS: key reports asked for and put back"
