#!/bin/bash
# Keys typed ahead through TALLIX_KEYS, outside tmux (TMUX unset, so tallix reads no pane): a
# waiting a opens the chart at once and no prompt is ever printed; text that is not keys is
# refused with one line and status 1 before the terminal is touched.
#   usage: typed_ahead.sh path/to/tallix
tallix=$(realpath "$1")
source "$(dirname "$0")/../tmux_lib.sh"
export LC_ALL=C.UTF-8

tmx_start_in_work keys

outside_tmux="env -u TMUX -u TMUX_PANE"

tmx_type_line "clear; $outside_tmux TALLIX_KEYS=a '$tallix'; echo \"CHART-\"ENDED"
tmx_wait_for 'ASCII Tables' 5 || fail "TALLIX_KEYS=a did not open the chart"
tmx_screen_has 'Press \(c\)alculator' && fail "the prompt shows over the chart"
tmx_send Escape
tmx_wait_for '^CHART-ENDED$' 5 || fail "Esc did not end tallix"
# The user's screen is back: had the prompt been printed, it would be on it.
tmx_screen_has 'Press \(c\)alculator' && fail "the prompt was printed although a key waited"

modes_before=$(tmx_stty)
tmx_type_line "clear; TALLIX_KEYS=\$'a\\e' '$tallix' > '$work/out'; echo \"STATUS-\$?\""
tmx_wait_for '^STATUS-[0-9]+$' 5 || fail "tallix did not end at once"
tmx_screen_has '^STATUS-1$' || fail "a refused TALLIX_KEYS did not end with status 1"
tmx_screen_has '^tallix: TALLIX_KEYS has 1Bh at position 2, not a printable ASCII key$' ||
  fail "no one-line error for TALLIX_KEYS"
[[ ! -s "$work/out" ]] || fail "tallix wrote to the terminal: $(od -c "$work/out" | head -3)"
[[ "$(tmx_pane_format '#{alternate_on}')" == 0 ]] || fail "the alternate screen is still on"
[[ "$(tmx_stty)" == "$modes_before" ]] || fail "the terminal modes changed"
echo "PASS: keys typed ahead through TALLIX_KEYS"
