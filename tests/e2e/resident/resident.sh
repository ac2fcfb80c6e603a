# tallix --resident in a tmux pane that stands for the user's terminal: inside, TMUX is unset, so
# tallix knows the screen only from the bytes that pass through it.
#   usage: resident.sh path/to/tallix case
source "$(cd "$(dirname "$0")" && pwd)/resident_lib.sh" "$@"

tmx_start_in_work resident

# Starts the resident with the given command in the pane; the shell prints STATUS=n at its end.
start_resident() {
  tmx_type_line "env -u TMUX -u TMUX_PANE $tallix --resident $*; echo STATUS=\$?"
}

# Starts a shell under the resident and waits until it answers.
start_resident_shell() {
  start_resident bash --norc --noprofile
  # The quotes keep the typed line itself from matching what is waited for.
  tmx_type_line "echo RESIDENT-\"\"READY"
  tmx_wait_for '^RESIDENT-READY$' 5 || fail "the shell under the resident did not answer"
}

# The rows without the blank ones at the end (capture-pane leaves them out on the normal screen
# only); a row of nothing but a reset of the looks counts as blank.
trim_blank_rows() {
  awk '{ line[NR] = $0; plain = $0; gsub(/\033\[[0-9;]*m/, "", plain) } plain != "" { last = NR }
       END { for (i = 1; i <= last; i++) print line[i] }'
}

cursor() { tmx_pane_format '#{cursor_x},#{cursor_y}'; }


# Waits until the pane, cells and looks, is the one given.
wait_for_cells() {
  local want=$1
  poll_until 5 '[[ "$(tmx_screen_attrs)" == "$want" ]]' && return 0
  diff <(echo "$want") <(tmx_screen_attrs) | cat -v >&2
  return 1
}

wait_for_file() {
  local file=$1 want=$2
  poll_until 5 '[[ -f "$file" && "$(cat "$file")" == "$want" ]]'
}

case_paste() {
  start_resident_shell
  tmx_type_line "clear; printf '\\e[31mred \\e[1;44mbold\\e[0m plain\\n'; stty -echo; cat > $work/got"
  tmx_wait_for '^red bold plain$' 5 || fail "the coloured line was not printed"
  local before place
  before=$(tmx_screen_attrs)
  place=$(cursor)
  tmx_send F12
  tmx_wait_for "^$PROMPT" 5 || fail "F12 did not bring the prompt at the cursor"
  # Every other row is as the program left it, in its looks too.
  local row=$((${place#*,} + 1))
  diff <(echo "$before" | sed "${row}d" | trim_blank_rows) <(tmx_screen_attrs | sed "${row}d" | trim_blank_rows) |
    cat -v >&2 || fail "the prompt is not over the program's screen"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send -l '12*12'
  tmx_send Enter
  tmx_wait_for '144\.0000' 5 || fail "12*12 Enter did not show 144.0000"
  tmx_send p Enter Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  wait_for_cells "$before" || fail "the pane is not as it was before the pop-up"
  [[ "$(cursor)" == "$place" ]] || fail "the cursor is at $(cursor), not $place"
  # cat has the value in its line; Ctrl+D hands it over without a line end, and ends cat.
  tmx_send C-d
  wait_for_file "$work/got" "144.0000" || fail "cat got '$(cat "$work/got")', not 144.0000"
  tmx_send C-d
  tmx_wait_for '^\$ ?$' 5 || fail "cat did not end"
  # The shell asks for bracketed pastes: the value comes as one, onto its command line (which
  # readline shows only with the echo on).
  tmx_type_line "stty echo; clear"
  tmx_wait_gone 'red bold plain' 5 || fail "the shell did not clear the screen"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 at the shell did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send 2 + 3 Enter p Enter Escape
  tmx_wait_for '^\$ 5\.0000$' 5 || fail "the shell did not get 5.0000 on its command line"
  tmx_send C-u
}

case_alternate_screen() {
  for i in $(seq 1 60); do printf '\e[3%dm colour line %d \e[1mbold %d\e[0m\n' $((i % 8)) "$i" "$i"; done \
    > "$work/colours.txt"
  start_resident_shell
  # A short name: less shows it on its last row, where the prompt goes.
  tmx_type_line "less -R colours.txt"
  tmx_wait_for 'colour line 1 ' 5 || fail "less did not show the file"
  [[ "$(tmx_pane_format '#{alternate_on}')" == 1 ]] || fail "less is not on the alternate screen"
  local before
  before=$(tmx_screen_attrs)
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt over less"
  tmx_send a
  tmx_wait_for 'ASCII Tables' 5 || fail "a did not open the chart"
  tmx_wait_for 'colour line 1 ' 5 || fail "less's screen is not around the chart"
  tmx_send Enter
  tmx_wait_gone 'ASCII Tables' 5 || fail "Enter did not leave the chart"
  wait_for_cells "$before" || fail "less's screen is not back as it was"
  [[ "$(tmx_pane_format '#{alternate_on}')" == 1 ]] || fail "the alternate screen was not put back"
  tmx_send G
  tmx_wait_for 'colour line 60 ' 5 || fail "less does not answer G after the pop-up"
  tmx_send q
  tmx_wait_gone 'colour line 60 ' 5 || fail "less does not answer q"
}

case_held_output() {
  start_resident_shell
  tmx_type_line "for i in \$(seq 1 60); do echo number-\$i; echo \$i >> $work/log; sleep 0.05; done; echo LOOP-\"\"DONE"
  tmx_wait_for '^number-3$' 5 || fail "the loop did not start"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  local face written
  face=$(tmx_screen)
  written=$(wc -l < "$work/log")
  # Ten more lines written while the calculator is up.
  poll_until 10 '(($(wc -l < "$work/log") >= written + 10))' || fail "the loop stalled under the calculator"
  [[ "$(tmx_screen)" == "$face" ]] || fail "the program's output was drawn over the calculator"
  tmx_send Escape
  tmx_wait_for '^LOOP-DONE$' 10 || fail "the loop did not end"
  local lines
  lines=$(tmx capture-pane -p -S - -t e2e | grep -E '^number-[0-9]+$' | tr '\n' ' ')
  [[ "$lines" == "$(seq -f 'number-%g' 1 60 | tr '\n' ' ')" ]] || fail "the lines came as: $lines"
}

case_resize() {
  start_resident_shell
  tmx resize-window -t e2e -x 100 -y 30
  tmx_type_line "stty size"
  tmx_wait_for '^30 100$' 5 || fail "the program's terminal was not resized"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx resize-window -t e2e -x 70 -y 20
  tmx_wait_for 'tallix needs 80' 5 || fail "no notice on a terminal too small"
  tmx resize-window -t e2e -x 90 -y 28
  tmx_wait_for 'Dec' 5 || fail "the calculator did not come back"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  tmx_type_line "stty size"
  tmx_wait_for '^28 90$' 5 || fail "the resize under the calculator did not reach the program"
  tmx_type_line "tput cols"
  tmx_wait_for '^90$' 5 || fail "the program does not see 90 columns"
}

case_exit_status() {
  start_resident bash -c "'exit 3'"
  tmx_wait_for '^STATUS=3$' 5 || fail "exit 3 did not come out as 3"
  tmx_type_line "clear"
  start_resident bash -c "'kill -KILL \$\$'"
  tmx_wait_for '^STATUS=137$' 5 || fail "a killed program did not give 128 + 9"
  tmx_type_line "clear"
  start_resident cat
  local pid=""
  wait_for_resident || true
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == tallix ]] || fail "tallix did not start"
  kill -TERM "$pid"
  tmx_wait_for '^STATUS=143$' 5 || fail "SIGTERM to tallix did not end the program with it"
  tmx_expect_sane_tty
}

# SIGTERM while the calculator is up and has written paste.cal: tallix ends, the terminal is
# sane, and the menu's private folder goes with it.
case_signal_under_menu() {
  mkdir -m 700 "$work/run"
  tmx_type_line "env -u TMUX -u TMUX_PANE XDG_RUNTIME_DIR=$work/run $tallix --resident cat; echo STATUS=\$?"
  # F12 typed before tallix has the terminal would be echoed where the program's screen starts,
  # and the status would follow it on that line once the program ends.
  local pid=""
  wait_for_resident || fail "tallix did not start"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send 7 p Enter
  poll_until 5 '[[ -n "$(find "$work/run" -name paste.cal)" ]]' ||
    fail "the calculator wrote no paste.cal in a private folder: $(find "$work/run")"
  pid=$(tmx_foreground_pid)
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == tallix ]] || fail "tallix is not in the foreground"
  kill -TERM "$pid"
  tmx_wait_for '^STATUS=143$' 5 || fail "SIGTERM did not end tallix"
  [[ -z "$(ls -A "$work/run")" ]] || fail "left behind: $(ls -AR "$work/run" | tr "\n" " ")"
  tmx_expect_sane_tty
}

# cat -v shows what reaches the program: the key, and a paste in its brackets.
case_key_twice() {
  start_resident_shell
  tmx_type_line "printf '\\e[?2004h'; cat -v"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send F12
  tmx_wait_gone "$PROMPT" 5 || fail "F12 at the prompt did not leave it"
  tmx_send Enter
  tmx_wait_for '^\^\[\[24~$' 5 || fail "F12 at the prompt did not reach the program"
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt again"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send 2 + 3 Enter p Enter Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  tmx_send Enter
  tmx_wait_for '^\^\[\[200~5\.0000\^\[\[201~$' 5 || fail "the value did not come as a bracketed paste"
  tmx_send C-d
}

# Inside tmux (TMUX and TMUX_PANE kept) the screen is the model's: tmux is never asked. A tmux
# first on PATH notes any call.
case_inside_tmux() {
  mkdir "$work/fake"
  printf '#!/bin/sh\ntouch %s/tmux-asked\nexit 1\n' "$work" > "$work/fake/tmux"
  chmod +x "$work/fake/tmux"
  tmx_type_line "PATH=$work/fake:\$PATH $tallix --resident bash --norc --noprofile; echo STATUS=\$?"
  tmx_type_line "clear; printf '\\e[35mmagenta\\e[0m\\n'"
  tmx_wait_for '^magenta$' 5 || fail "the shell under the resident did not print"
  local before
  before=$(tmx_screen_attrs)
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send a
  tmx_wait_for 'ASCII Tables' 5 || fail "a did not open the chart"
  tmx_wait_for '^magenta' 5 || fail "the shell's screen is not around the chart"
  tmx_send Escape
  tmx_wait_gone 'ASCII Tables' 5 || fail "Esc did not leave the chart"
  wait_for_cells "$before" || fail "the pane is not as it was"
  [[ ! -e "$work/tmux-asked" ]] || fail "tallix asked tmux"
}

case_no_paste() {
  start_resident --no-paste cat -v
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send 7 p Enter Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  tmx_send -l 'typed'
  tmx_send Enter
  tmx_wait_for '^typed$' 5 || fail "with --no-paste the line is not the typed one alone"
  tmx_send C-d
  tmx_wait_for '^STATUS=0$' 5 || fail "cat did not end"
}

"case_$case_name"
echo "PASS: resident $case_name"
