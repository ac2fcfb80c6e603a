# tallix --resident against what can go wrong around it: a crash of its own, signals sent to it
# while the menu is up, a runtime folder that is gone, and a storm of hostile output from the
# program with pop-ups in between. A tmux pane stands for the user's terminal (TMUX unset inside).
#   usage: robustness.sh path/to/tallix case
source "$(cd "$(dirname "$0")" && pwd)/resident_lib.sh" "$@"

tmx_start_in_work robustness
# A program of the test's own that outlives tallix (as one that ignores SIGHUP would) goes too.
trap 'if [[ -s $work/program.pid ]]; then kill -KILL "$(cat "$work/program.pid")" 2>/dev/null || true; fi
  tmx_stop; rm -rf "$work"' EXIT

# Runs tallix --resident with the environment and command given; STATUS=n follows its end.
run_resident() {
  tmx_type_line "ulimit -c 0; env -u TMUX -u TMUX_PANE $* ; echo STATUS=\$?"
}

# The pid of tallix once it runs its program.
resident_pid() {
  local pid=""
  wait_for_resident || fail "tallix did not start its program"
  echo "$pid"
}

open_calculator() {
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
}

# A crash gives the terminal back as found: its tty modes (read at once by a plain sh, which,
# unlike bash, puts back none of its own), the normal screen, and none of the program's modes
# on. The crash is a SIGSEGV sent from outside, which runs the same handler as a fault of
# tallix's own; under the sanitizers their report ends it.
case_crash() {
  printf '%s\n' "printf '\\033[?1049h\\033[?1000h\\033[?1h\\033[?25lMODES-ON\\n'" 'exec cat' \
    > "$work/modes.sh"
  printf '%s\n' "$tallix --resident bash $work/modes.sh" 'echo STATUS=$?' \
    "stty -a > $work/stty-after" > "$work/run.sh"
  tmx_type_line "ulimit -c 0; env -u TMUX -u TMUX_PANE sh $work/run.sh"
  tmx_wait_for '^MODES-ON$' 5 || fail "the program did not start"
  local modes='#{alternate_on}#{mouse_standard_flag}#{keypad_cursor_flag}#{cursor_flag}'
  [[ "$(tmx_pane_format "$modes")" == 1110 ]] ||
    fail "the program's modes did not reach the terminal"
  local pid
  pid=$(resident_pid)
  kill -SEGV "$pid"
  tmx_wait_for '^STATUS=[0-9]+$' 5 || fail "tallix did not end of the crash"
  poll_until 5 '[[ -s $work/stty-after ]]' || fail "the modes after the crash were not read"
  grep -Eq '(^|[^-])icanon' "$work/stty-after" || fail "icanon is off after the crash"
  grep -Eq '(^|[^-])echo( |$)' "$work/stty-after" || fail "echo is off after the crash"
  [[ "$(tmx_pane_format "$modes")" == 0001 ]] ||
    fail "the program's modes are still on after the crash"
}

# Each of the signals that are the program's reaches it while the calculator is up, and tallix
# and the calculator stay; a program that ignores them keeps its terminal.
case_signals_under_menu() {
  cat > "$work/trapper.sh" <<SCRIPT
echo \$\$ > $work/program.pid
for s in TERM HUP INT QUIT; do trap "echo got-\$s >> $work/log" \$s; done
echo TRAPPER-READY
while :; do sleep 0.05; done
SCRIPT
  run_resident "$tallix" --resident bash "$work/trapper.sh"
  tmx_wait_for '^TRAPPER-READY$' 5 || fail "the program did not start"
  local pid
  pid=$(resident_pid)
  open_calculator
  local s
  for s in TERM HUP INT QUIT; do
    kill -s "$s" "$pid"
    poll_until 5 'grep -qx "got-$s" "$work/log" 2>/dev/null' ||
      fail "SIG$s to tallix under the menu did not reach the program"
    kill -0 "$pid" 2>/dev/null || fail "SIG$s under the menu ended tallix"
    tmx_screen_has 'Dec' || fail "SIG$s under the menu closed the calculator"
  done
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  kill -s TERM "$pid"
  poll_until 5 '[[ $(grep -c "got-TERM" "$work/log") == 2 ]]' ||
    fail "SIGTERM after the menu did not reach the program"
  kill -KILL "$(cat "$work/program.pid")"
  tmx_wait_for '^STATUS=137$' 5 || fail "tallix did not end with its program"
  tmx_expect_sane_tty
}

# A runtime folder that cannot take the menu's folder counts as unset: the value is typed into
# the program and no paste.cal is left in the current folder.
case_stale_runtime_dir() {
  mkdir "$work/tmp"
  touch "$work/a-file"
  local runtime
  for runtime in /nonexistent/dir "$work/a-file"; do
    tmx_type_line "clear"
    run_resident XDG_RUNTIME_DIR="$runtime" TMPDIR="$work/tmp" "$tallix" --resident cat
    resident_pid > /dev/null
    open_calculator
    tmx_send 7 p Enter Escape
    tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
    tmx_send Enter
    tmx_wait_for '^7\.0000$' 5 || fail "with XDG_RUNTIME_DIR=$runtime the value was not typed"
    [[ ! -e "$work/paste.cal" ]] || fail "with XDG_RUNTIME_DIR=$runtime paste.cal was written here"
    [[ -z "$(ls -A "$work/tmp")" ]] || fail "left in TMPDIR: $(ls -A "$work/tmp")"
    tmx_send C-d
    tmx_wait_for '^STATUS=0$' 5 || fail "cat did not end"
  done
}

# 10 000 sequences in ten parts: SGR and other CSI with many parameters, huge numbers, lists of
# modes, long titles, random bytes (no Esc, and no shift to another character set, which would
# leave the test's own terminal unreadable).
write_storm() {
  cat > "$work/storm.awk" <<'AWK'
function pick(list,   parts, n) { n = split(list, parts, " "); return parts[1 + int(rand() * n)] }
function params(count,   out, i) {
  out = ""
  for (i = 0; i < count; i++) {
    out = out (i ? ";" : "") pick("0 1 3 4 5 7 9 22 31 42 38;5;208 48;2;1;2;300 99999999999 :3 ")
  }
  return out
}
function title(size,   out, i) { out = ""; for (i = 0; i < size; i++) out = out "t"; return out }
function noise(size,   out, i, c) {
  out = ""
  for (i = 0; i < size; i++) {
    do c = int(rand() * 256); while (c == 27 || c == 14 || c == 15 || c == 0)
    out = out sprintf("%c", c)
  }
  return out
}
BEGIN {
  srand(seed)
  for (i = 0; i < count; i++) {
    kind = int(rand() * 6)
    if (kind == 0) printf "\033[%sm", params(17 + int(rand() * 60))
    else if (kind == 1) printf "\033[%s%s", params(17 + int(rand() * 30)), pick("H f A B C D G J K X d S T @ P L M r")
    else if (kind == 2) printf "\033[?%s%s", pick("1;25;2004;1000;1006;1049;47;7;12;1;25;2004;1000;1006;1049;1;1;1;1"), pick("h l")
    else if (kind == 3) printf "\033]%s;%s\007", pick("0 2 8;"), title(500 + int(rand() * 3000))
    else if (kind == 4) printf "%s", noise(1 + int(rand() * 40))
    else printf "\033[%s;%sH%s", int(rand() * 40), 99999999999999999999, "text"
  }
}
AWK
  local part
  for part in 0 1 2 3 4 5 6 7 8 9; do
    LC_ALL=C awk -v seed="$part" -v count=1000 -f "$work/storm.awk" > "$work/storm.$part"
  done
}

# Whether the prompt is on the screen: it stands where the model has the cursor, and may go on
# at the start of the next row, or run past the edge where the storm's random bytes left the
# terminal and the model counting columns apart. The rows are read whole and joined.
prompt_shown() {
  local screen
  screen=$(tmx capture-pane -p -N -t e2e | tr -d '\n')
  grep -Eq 'Press \(c\)alculator|\(c\)alculator, \(a\)scii tables' <<<"$screen"
}

case_hostile_output_storm() {
  write_storm
  run_resident "$tallix" --resident bash --norc --noprofile
  resident_pid > /dev/null
  # The terminal is put back to sane looks and modes at the end, so that the test can read it.
  local sane='\e[0m\e[r\e[?1049l\e[?25h\e[?1l\e>\e[?2004l\e[?1000l\e[?1006l\e[H\e[2J'
  tmx_type_line "for f in storm.?; do cat \$f; sleep 0.2; done; printf '$sane'; echo > storm.done"
  local popups=0
  while [[ ! -e "$work/storm.done" ]] || ((popups < 2)); do
    tmx_send F12
    poll_until 5 prompt_shown || fail "F12 did not bring the prompt over the storm"
    tmx_send Escape
    poll_until 5 '! prompt_shown' || fail "Esc did not leave the prompt"
    popups=$((popups + 1))
    ((popups < 30)) || fail "the storm did not end"
  done
  echo "pop-ups over the storm: $popups"
  tmx_type_line "echo STORM-\"\"OVER"
  tmx_wait_for '^STORM-OVER$' 5 || fail "the shell under tallix did not answer after the storm"
  tmx_type_line "exit"
  tmx_wait_for '^STATUS=0$' 5 || fail "tallix did not end with the shell"
  tmx_expect_sane_tty
}

"case_$case_name"
echo "PASS: resident robustness $case_name"
