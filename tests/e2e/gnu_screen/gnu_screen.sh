# tallix inside GNU screen, which a tmux pane hosts: the pane shows what screen draws, looks and
# all, so the window after the pop-up is compared with the window before it, colours included.
# Screen's altscreen setting is off unless the case turns it on; it is the same after tallix.
#   usage: gnu_screen.sh path/to/tallix case
tallix=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tmux_lib.sh"
command -v screen >/dev/null || { echo "GNU screen is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8

PROMPT='Press \(c\)alculator, \(a\)scii tables or esc:'

tmx_start_in_work gnu_screen
screen_dir="$work/screens"
mkdir -m 700 "$screen_dir"
gnu_screen() { SCREENDIR="$screen_dir" screen -S e2e "$@"; }
# A detached session would outlive the pane: it is ended first.
trap 'gnu_screen -X quit >/dev/null 2>&1 || true; tmx_stop; rm -rf "$work"' EXIT

# screen in the pane, with no settings file of the user's, and a plain shell in its window.
tmx_type_line "LC_ALL=C.UTF-8 SCREENDIR=$screen_dir screen -c /dev/null -S e2e bash --norc --noprofile"
tmx_type_line 'echo IN-""SCREEN=$STY'
tmx_wait_for '^IN-SCREEN=[0-9]+\.e2e' 5 || fail "screen did not start"

# altscreen cannot be asked about, but it shows: the window, entered into the alternate screen,
# goes blank where it is on. The hardcopy is taken once screen has answered the cursor report
# asked after the switch, so the switch has been taken by then.
tmx_type_line "alt_probe() { printf '\\e[?1049h\\e[6n'; read -rs -d R; screen -X hardcopy \"\$1\"; printf '\\e[?1049l'; }"
# Each probe writes a file of its own (it runs in a command substitution, where a count would not
# carry over): an earlier probe's file, or one that screen is writing again, is never read.
altscreen_state() {
  local file rows
  file=$(mktemp -u "$work/probe.XXXXXX")
  rows=$(tmx_pane_format '#{pane_height}')
  tmx_type_line "alt_probe $file"
  poll_until 5 "[[ \$(wc -l < '$file' 2>/dev/null || echo 0) -ge $rows ]]" || fail "no hardcopy came"
  if grep -q '[^ ]' "$file"; then echo off; else echo on; fi
}

# Rows of coloured text (a foreground and a background of their own each), under the face of the
# calculator, and a line above them: all of them must come back, looks and all.
show_text() {
  tmx_type_line "clear; printf '\\e[32mgreen\\e[0m line\\n'; for i in \$(seq 1 12); do printf '\\e[3%d;4%dmtext row %02d\\e[0m %s\\n' \$((i % 7 + 1)) \$((7 - i % 7)) \$i \$(printf '%060d' 0); done"
  tmx_wait_for '^text row 12' 5 || fail "the text was not printed"
}

# The pane's cells and looks; a blank drawn again at the end of a row is the blank that was there.
pane_looks() { tmx capture-pane -p -e -t e2e; }

# The pane without the row the shell's next prompt takes.
pane_without_row() {
  pane_looks | sed "$1d"
}

# tallix's prompt, then the calculator; leaves before as the pane was then, row as the prompt's
# row (counted from 1).
open_calculator() {
  show_text
  tmx_type_line "$1"
  tmx_wait_for "$PROMPT" 5 || fail "tallix did not prompt"
  before=$(pane_looks)
  row=$(($(tmx_pane_format '#{cursor_y}') + 1))
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
}

# Every row as it was with the prompt on it; the shell's prompt on the row below it.
expect_window_back() {
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after tallix"
  poll_until 5 '[[ "$(pane_without_row $((row + 1)))" == "$(echo "$before" | sed "$((row + 1))d")" ]]' || {
    diff <(echo "$before" | sed "$((row + 1))d") <(pane_without_row $((row + 1))) | cat -v >&2
    fail "the screen is not as it was before the calculator"
  }
  [[ "$(tmx_screen | sed -n "$((row + 1))p")" =~ ^\$\ ?$ ]] || fail "the shell's prompt is not below tallix's"
}

# The calculator, left with Esc, over a window whose altscreen is as given.
calculator_left_with_esc() {
  local setting=$1 found
  [[ $setting == on ]] && gnu_screen -X altscreen on
  # screen takes the setting in its own time.
  poll_until 5 '[[ $(altscreen_state) == "$setting" ]]' || fail "altscreen is not $setting to begin with"
  open_calculator "$tallix"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  expect_window_back
  found=$(altscreen_state)
  [[ $found == "$setting" ]] || fail "altscreen is $found after tallix, not $setting"
}

case_plain() { calculator_left_with_esc off; }
case_plain_altscreen_on() { calculator_left_with_esc on; }

# Run from a window on the alternate screen already (a program's full screen), which looks like
# altscreen off to tallix: the window stays on it, and the setting stays on.
case_on_alternate_screen() {
  local found
  gnu_screen -X altscreen on
  poll_until 5 '[[ $(altscreen_state) == on ]]' || fail "altscreen is not on to begin with"
  tmx_type_line "printf '\e[?1049h'; clear; echo ON-""ALTERNATE; $tallix"
  tmx_wait_for "$PROMPT" 5 || fail "tallix did not prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after tallix"
  tmx_screen_has '^ON-ALTERNATE$' || fail "the window is not on the alternate screen it was on"
  tmx_type_line "printf '\e[?1049l'"
  found=$(altscreen_state)
  [[ $found == on ]] || fail "altscreen is $found after tallix, not on"
}

# A SIGTERM while the calculator is up: the window and the setting come back all the same. The
# shell in the window runs tallix in a shell of its own that says its pid and becomes tallix.
case_sigterm() {
  local pid_file="$work/tallix.pid" found
  open_calculator "bash -c 'echo \$\$ > $pid_file; exec $tallix'"
  kill -TERM "$(cat "$pid_file")"
  tmx_wait_gone 'Dec' 5 || fail "SIGTERM did not end tallix"
  tmx_wait_for '^\$ ?$' 5 || fail "the shell did not prompt after tallix"
  # The rows above the prompt's, looks and all (the shell may say how tallix ended below it).
  poll_until 5 '[[ "$(pane_looks | head -n $((row - 1)))" == "$(echo "$before" | head -n $((row - 1)))" ]]' || {
    diff <(echo "$before" | head -n $((row - 1))) <(pane_looks | head -n $((row - 1))) | cat -v >&2
    fail "the screen is not as it was before the calculator"
  }
  found=$(altscreen_state)
  [[ $found == off ]] || fail "altscreen is $found after tallix's SIGTERM, not off"
}

case_resident() {
  tmx_type_line "$tallix --resident bash --norc --noprofile"
  tmx_type_line 'echo RESIDENT-""READY'
  tmx_wait_for '^RESIDENT-READY$' 5 || fail "the shell under the resident did not answer"
  tmx_type_line "alt_probe() { printf '\\e[?1049h\\e[6n'; read -rs -d R; screen -X hardcopy \"\$1\"; printf '\\e[?1049l'; }"
  [[ $(altscreen_state) == off ]] || fail "altscreen is not off to begin with"
  show_text
  local before place found
  before=$(pane_looks)
  place=$(tmx_pane_format '#{cursor_x},#{cursor_y}')
  tmx_send F12
  tmx_wait_for "$PROMPT" 5 || fail "F12 did not bring the prompt"
  tmx_send c
  tmx_wait_for 'Dec' 5 || fail "c did not open the calculator"
  tmx_send Escape
  tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
  poll_until 5 '[[ "$(pane_looks)" == "$before" ]]' || {
    diff <(echo "$before") <(pane_looks) | cat -v >&2
    fail "the screen is not as it was before the pop-up"
  }
  [[ "$(tmx_pane_format '#{cursor_x},#{cursor_y}')" == "$place" ]] || fail "the cursor is not where it was"
  found=$(altscreen_state)
  [[ $found == off ]] || fail "altscreen is $found after the pop-up, not off"
}

"case_$case_name"
echo "PASS: gnu_screen $case_name"
