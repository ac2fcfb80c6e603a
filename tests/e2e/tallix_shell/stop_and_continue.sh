# SIGTSTP sent to the calculator (Ctrl+Z itself is a key to it) gives the terminal back to the
# shell; fg takes it over again and redraws; a resize redraws too; Esc then ends it as usual. A
# SIGSTOP, which tallix cannot catch, lets the shell put its own modes on the tty: after fg the
# keys still reach the calculator.
source "$(dirname "$0")/shell_lib.sh"
shell_start

tmx_type_line '$T'
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no prompt"
open_calculator
kill -TSTP "$(tmx_foreground_pid)"
tmx_wait_for 'Stopped' 5 || fail "SIGTSTP did not stop tallix"
expect_screen_back
tmx_expect_sane_tty

# The quotes keep the typed line from matching the status it waits for.
tmx_type_line 'fg; echo FG""=$?'
tmx_wait_format '#{alternate_on}' 1 || fail "fg did not bring the calculator back"
tmx_wait_for "$CALCULATOR_RE" 5 || fail "the calculator was not redrawn after fg"
tmx_wait_gone 'STTY-DONE' 5 || fail "the redraw left the shell's lines"

tmx resize-window -t e2e -x 100 -y 30
tmx_wait_for "$CALCULATOR_RE" 5 || fail "the calculator was not redrawn after a resize"
tmx resize-window -t e2e -x 80 -y 25
tmx_send Escape
tmx_wait_for 'FG=0' 5 || fail "Esc did not end tallix"
expect_screen_back
tmx_type_line clear
tmx_expect_sane_tty

tmx_type_line 'clear; $T'
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no prompt"
open_calculator
kill -STOP "$(tmx_foreground_pid)"
tmx_wait_for 'Stopped' 5 || fail "SIGSTOP did not stop tallix"
tmx_type_line 'fg; echo FG""=$?'
tmx_wait_for "$CALCULATOR_RE" 5 || fail "the calculator was not redrawn after SIGSTOP and fg"
# The entry shows 7 at the right of the display field at once: no line editing holds it back.
tmx_send 7
tmx_wait_for '7█▒' 5 || fail "after SIGSTOP and fg the key did not reach the calculator"
tmx_send Escape
tmx_wait_for 'FG=0' 5 || fail "Esc did not end tallix after SIGSTOP and fg"
expect_screen_back
tmx_type_line clear
tmx_expect_sane_tty
echo PASS
