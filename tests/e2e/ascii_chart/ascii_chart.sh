#!/bin/bash
# The ASCII chart in a real terminal: the menu's a opens it over the shell's text, PgDn twice
# shows codes 64 to 95, and Esc puts the screen back as it was.
#   usage: ascii_chart.sh path/to/tallix
TALLIX=$(realpath "$1")
source "$(dirname "$0")/../tmux_lib.sh"

BAR=$'\xe2\x94\x82'  # the vertical line B3h as the pane shows it (U+2502)

# A data row of page 2 as captured from columns 50-79 (trailing blanks are not captured): codes
# 64-79 on the left, 80-95 on the right, all of them printable.
expected_page_2_row() {
  local left=$((64 + $1)) right=$((80 + $1))
  printf ' %s %3d %3X  %b %s %3d %3X  %b  %s' "$BAR" "$left" "$left" "\\x$(printf %x "$left")" \
    "$BAR" "$right" "$right" "\\x$(printf %x "$right")" "$BAR"
}

# Fills rows 0-19 with text that runs under the chart's box; the shell prompt follows on row 20.
fill_screen() {
  tmx_type_line "clear; for i in \$(seq -w 1 20); do printf 'line %s %s\\n' \$i \$(printf 'x%.0s' \$(seq 70)); done"
  tmx_wait_for '^line 20 x+$' 5 || fail "the screen was not filled"
  tmx_wait_for '^\$ ?$' 5 || fail "no prompt after filling the screen"
}

screen_rows() { tmx_screen | head -n "$1"; }

run_chart() {
  local what=$1 seeded=$2 before screen line i
  fill_screen
  before=$(screen_rows 20)
  tmx_type_line "./$(basename "$TALLIX")"
  tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$what: no menu prompt"
  tmx_send a
  tmx_wait_for 'ASCII Tables' 5 || fail "$what: a did not open the chart"
  tmx_send PageDown
  tmx_wait_for "$BAR  32  20" 5 || fail "$what: PgDn did not show page 1"
  tmx_send PageDown
  tmx_wait_for "$BAR  64  40  @" 5 || fail "$what: PgDn twice did not show page 2"

  screen=$(tmx_screen)
  for ((i = 0; i < 16; i++)); do
    line=$(sed -n "$((7 + i))p" <<<"$screen")
    [[ "$line" == *"$(expected_page_2_row "$i")" ]] ||
      fail "$what: data row $i reads '$line', wanted '$(expected_page_2_row "$i")'"
  done
  if [[ $seeded == yes ]]; then
    # The chart pops up over the shell's text: the rows above the box and the columns left of it
    # still show it.
    [[ $(sed -n 4p <<<"$screen") == "line 04 x"* ]] || fail "$what: row 3 above the box changed"
    [[ $(sed -n 10p <<<"$screen") == "line 10 $(printf 'x%.0s' $(seq 42)) $BAR"* ]] ||
      fail "$what: the text left of the box changed"
  fi

  tmx_send Escape
  tmx_wait_gone 'ASCII Tables' 5 || fail "$what: Esc did not close the chart"
  tmx_type_line 'echo CHART-DONE'
  tmx_wait_for '^CHART-DONE$' 5 || fail "$what: tallix did not end after Esc"
  [[ "$(screen_rows 20)" == "$before" ]] ||
    fail "$what: the screen was not put back; before:"$'\n'"$before"
  if tmx_screen | grep -Fq -e 'F1-names' -e "$BAR"; then
    fail "$what: part of the chart stayed on the screen"
  fi
}

tmx_start "$(dirname "$TALLIX")"
run_chart "plain" no

# Given the pane's address, the front end reads the screen that tallix pops up over.
session=$(tmx display-message -p -t e2e '#{session_id}')
socket=$(tmx display-message -p -t e2e '#{socket_path},#{pid}')
pane=$(tmx display-message -p -t e2e '#{pane_id}')
tmx_type_line "export TMUX=$socket,${session#\$} TMUX_PANE=$pane"
run_chart "seeded from the pane" yes
echo "PASS"
