# tallix --resident on terminals of 24 and 23 rows: F12 brings the prompt at the cursor (on the
# last row and on the top row), the tools are whole with the page's top rows beyond the top edge,
# and the cells around them are the program's; Esc gives the program's screen back as it was.
# Below 80x21, F12 shows the notice, never a key for the program: a key takes the notice away, a
# terminal made large enough opens the menu.
#   usage: short_resident.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/one_look_lib.sh"

tmx_start_in_work short-resident

resize() {
  tmx resize-window -t e2e -x 80 -y "$1"
  tmx_wait_format '#{pane_height}' "$1" 5 || fail "the pane is not $1 rows high"
}

tmx_type_line "env -u TMUX -u TMUX_PANE PS1='> ' $tallix --resident bash --norc --noprofile"
tmx_type_line 'echo RESIDENT-""READY'
tmx_wait_for '^RESIDENT-READY$' 5 || fail "the shell under the resident did not answer"

for rows in 24 23; do
  resize "$rows"
  hidden=$((25 - rows))
  for cursor in bottom top; do
    for tool in "$calculator" "$chart"; do
      what="resident at 80x$rows, the cursor on the $cursor row, ${tool%% *}"
      tmx_type_line "clear$([[ $cursor == bottom ]] && echo '; seq 1 40')"
      if [[ $cursor == bottom ]]; then
        tmx_wait_for '^40$' 5 || fail "$what: seq did not run"
      fi
      tmx_wait_for '^> ?$' 5 || fail "$what: no shell prompt"
      capture "$work/program"
      tmx_send F12
      tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$what: F12 did not bring the prompt"
      expected_prompt=$([[ $cursor == bottom ]] && echo $((rows - 1)) || echo 0)
      [[ $(screen_row_of "$TMX_MENU_PROMPT_RE") == "$expected_prompt" ]] ||
        fail "$what: the prompt is not on row $expected_prompt"
      tool_opens_whole "$what" "$tool" "$hidden" "${tool%% *}"
      tmx_wait_gone "$TMX_MENU_PROMPT_RE" 5 || fail "$what: the prompt stayed"
      # The program's screen as it was, not a row scrolled by a line end after the prompt.
      poll_until 5 'capture "$work/back"; "$pane_cells" "$work/program" "$work/back" 0 0 0 0 >"$work/report"' ||
        { cat "$work/report" >&2; fail "$what: the program's screen is not as it was"; }
    done
  done
done

# Too small: the notice, and the key that takes it away goes nowhere.
resize 20
tmx_type_line clear
tmx_wait_for '^> ?$' 5 || fail "80x20: no shell prompt"
tmx_send F12
tmx_wait_for '^tallix needs 80×21: the terminal is 80×20$' 5 || fail "80x20: F12 gave no notice"
[[ $(tmx_screen | grep -c .) == 1 ]] || fail "80x20: more than the notice shows"
tmx_send x
tmx_wait_gone 'needs 80' 5 || fail "80x20: a key did not take the notice away"
tmx_type_line 'echo AFTER-""NOTICE'
tmx_wait_for '^AFTER-NOTICE$' 5 || fail "80x20: the shell did not answer after the notice"
tmx_screen_has 'xecho' && fail "80x20: the key that took the notice away reached the program"
# Made large enough while the notice stands, the terminal gets the menu.
tmx_send F12
tmx_wait_for 'needs 80' 5 || fail "80x20: no notice the second time"
resize 23
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "80x23 after the notice: no prompt"
tmx_send c
tmx_wait_for '░CE ░' 5 || fail "80x23 after the notice: no calculator"
tmx_send Escape
tmx_wait_gone '░CE ░' 5 || fail "80x23 after the notice: Esc did not leave"
tmx_type_line 'stty size'
tmx_wait_for '^23 80$' 5 || fail "the program does not see 23 rows"
tmx_type_line exit
tmx_wait_for '^\$ ?$' 5 || fail "the resident did not end"
tmx_expect_sane_tty
echo "PASS: the resident on terminals of 24, 23 and 20 rows"
