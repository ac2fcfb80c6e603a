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
  # Both forms of the 16 colours: 31 and 38;5;1 are not the same to the terminal.
  for i in $(seq 1 60); do
    printf '\e[3%dm colour line %d \e[1mbold %d\e[0m \e[38;5;%dmindexed\e[0m\n' $((i % 8)) "$i" "$i" $((i % 16))
  done > "$work/colours.txt"
  start_resident_shell
  # The shell's screen under less gets nothing from the pop-up either: its prompt is on the
  # bottom row, and the Enter that starts less is the one line it scrolls by.
  tmx_type_line "seq 30"
  tmx_wait_for '^30$' 5 || fail "seq did not print"
  local history
  history=$(($(tmx_pane_format '#{history_size}') + 1))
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
  [[ "$(tmx_pane_format '#{history_size}')" == "$history" ]] ||
    fail "the shell's history has $(tmx_pane_format '#{history_size}') lines, not $history"
  tmx_screen | tail -2 | head -1 | grep -Eq '^\$ less -R colours.txt$' ||
    fail "the shell's screen moved under less"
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

# F12 c, the window made too small for the calculator (the notice shows), then the given size
# (columns, rows), and Esc.
calculator_across_resize() {
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx resize-window -t e2e -x 70 -y 20
  tmx_wait_for 'tallix needs 80' 5 || fail "no notice on a terminal too small"
  tmx resize-window -t e2e -x "$1" -y "$2"
  tmx_wait_for 'Dec' 5 || fail "the calculator did not come back"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
}

case_resize() {
  start_resident_shell
  tmx resize-window -t e2e -x 100 -y 30
  tmx_type_line "stty size"
  tmx_wait_for '^30 100$' 5 || fail "the program's terminal was not resized"
  calculator_across_resize 90 28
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

# Three pop-ups with the cursor on the bottom row: nothing reaches the program's screen that the
# program did not write, so the history does not grow, the rows stay where they were, and what is
# typed next lands after the prompt.
case_no_scroll() {
  start_resident_shell
  tmx_type_line "seq 100"
  tmx_wait_for '^100$' 5 || fail "seq did not print"
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after seq"
  local before place history
  before=$(tmx_screen_attrs)
  place=$(cursor)
  history=$(tmx_pane_format '#{history_size}')
  local i
  for i in 1 2 3; do
    tmx_send F12
    tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt ($i)"
    tmx_send c
    tmx_wait_for 'Dec' 5 || fail "c did not open the calculator ($i)"
    tmx_send Escape
    tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator ($i)"
    wait_for_cells "$before" || fail "the pane is not as it was after pop-up $i"
    [[ "$(cursor)" == "$place" ]] || fail "the cursor is at $(cursor), not $place, after pop-up $i"
  done
  [[ "$(tmx_pane_format '#{history_size}')" == "$history" ]] ||
    fail "the history grew from $history to $(tmx_pane_format '#{history_size}') lines"
  tmx_send -l 'echo typed-""here'
  tmx_send Enter
  tmx_wait_for '^typed-here$' 5 || fail "the typed line did not run"
  tmx_screen | grep -Eq '^\$ echo typed-""here$' || fail "what was typed is not on the prompt's line"
}

# F12, the calculator, Esc over the rows from before the resident started: the pane's first
# $1 rows stay as they were while the menu is up, and after Esc the pane (looks included), the
# cursor and the history are as before.
calculator_over_rows_before() {
  local shown=$1 before place history kept
  before=$(tmx_screen_attrs)
  place=$(cursor)
  history=$(tmx_pane_format '#{history_size}')
  kept=$(echo "$before" | head -n "$shown")
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  [[ "$(tmx_screen_attrs | head -n "$shown")" == "$kept" ]] || fail "the rows before are not shown under the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  [[ "$(tmx_screen_attrs | head -n "$shown")" == "$kept" ]] ||
    fail "the rows before are not shown under the calculator"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  wait_for_cells "$before" || fail "the pane is not as it was before the pop-up"
  [[ "$(cursor)" == "$place" ]] || fail "the cursor is at $(cursor), not $place"
  [[ "$(tmx_pane_format '#{history_size}')" == "$history" ]] ||
    fail "the history grew from $history to $(tmx_pane_format '#{history_size}') lines"
  tmx_type_line 'echo typed-""here'
  tmx_wait_for '^typed-here$' 5 || fail "the typed line did not run"
}

# The rows before lie above the page's rows that a tool covers, and the program drew all of
# those: the menu draws in place, and the rows before stay in sight.
case_rows_before() {
  tmx resize-window -t e2e -x 100 -y 40
  tmx_type_line "clear; printf '\\e[32mgreen before\\e[0m\\n\\e[1;44mbold blue\\e[0m %085d|\\n' 0"
  tmx_wait_for '^green before$' 5 || fail "the rows before did not print"
  start_resident bash --norc --noprofile
  # The program clears the screen from its first row down and prompts on the last row.
  tmx_type_line "printf '\\e[J\\e[30;1H\\e[33mafter start\\e[0m\\e[39;1H'; echo AFTER-\"\"START"
  tmx_wait_for '^AFTER-START$' 5 || fail "the program did not print"
  tmx_wait_for '^\$ ?$' 5 || fail "the program did not prompt"
  # The rows before, and the line that started the resident.
  local kept
  kept=$(tmx_screen_attrs | head -n 4)
  [[ "$kept" == *"green before"* && "$kept" == *"--resident"* ]] || fail "the rows before are not on the pane"
  calculator_over_rows_before 4
}

# The rows before lie under the calculator's face: the menu goes to the alternate screen, and
# leaving it gives them back as the terminal kept them.
case_rows_before_under_face() {
  tmx_type_line "clear; printf '\\e[32mgreen before\\e[0m\\n%.0s' 1 2 3 4 5 6 7 8"
  tmx_wait_for '^green before$' 5 || fail "the rows before did not print"
  start_resident_shell
  calculator_over_rows_before 0
}

# The terminal made too small under the calculator and then as large as before: after Esc the
# screen and the cursor are where the program left them, and what is typed lands on its prompt.
case_resize_back() {
  start_resident_shell
  tmx resize-window -t e2e -x 100 -y 30
  tmx_type_line "stty size"
  tmx_wait_for '^30 100$' 5 || fail "the program's terminal was not resized"
  tmx_type_line "clear; seq 10"
  tmx_wait_for "^10$" 5 || fail "seq did not print"
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after seq"
  local before place
  before=$(tmx_screen_attrs)
  place=$(cursor)
  calculator_across_resize 100 30
  wait_for_cells "$before" || fail "the pane is not as it was before the pop-up"
  [[ "$(cursor)" == "$place" ]] || fail "the cursor is at $(cursor), not $place"
  tmx_send -l 'echo typed-""here'
  tmx_send Enter
  tmx_wait_for '^typed-here$' 5 || fail "the typed line did not run"
  tmx_screen | grep -Eq '^\$ echo typed-""here$' || fail "what was typed is not on the prompt's line"
}

# The terminal closed with no signal to tallix (the session's leader ignores the hang-up): tallix
# sees its terminal gone and hangs the program's terminal up in turn, so that neither waits for
# ever for keys that cannot come.
case_hang_up() {
  local ids="$work/ids"
  tmx new-window -d -n hup "sh -c 'trap \"\" HUP; env -u TMUX -u TMUX_PANE $tallix --resident sh -c \"echo \\\$PPID \\\$\\\$ > $ids.new; mv $ids.new $ids; exec bash --norc --noprofile -i\"'"
  poll_until 5 '[[ -s $ids ]]' || fail "the program under the resident did not start"
  # Not local: the trap sees them after the case.
  read -r tallix_pid program_pid < "$ids"
  # Whatever outlives the test goes with it.
  trap 'kill -KILL "$tallix_pid" "$program_pid" 2>/dev/null || true; tmx_stop; rm -rf "$work"' EXIT
  tmx send-keys -t hup F12
  poll_until 5 '[[ "$(tmx capture-pane -p -t hup)" == *"Press (c)alculator"* ]]' ||
    fail "F12 did not bring the prompt"
  tmx send-keys -t hup Escape
  poll_until 5 '[[ "$(tmx capture-pane -p -t hup)" != *"Press (c)alculator"* ]]' ||
    fail "Esc did not leave the prompt"
  tmx kill-window -t hup
  poll_until 5 '! kill -0 "$program_pid" 2>/dev/null' || fail "the program outlived its terminal"
  poll_until 5 '! kill -0 "$tallix_pid" 2>/dev/null' || fail "tallix outlived its terminal"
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
