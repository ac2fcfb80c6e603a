# The calculator in a real terminal: 7 + 5 Enter shows 12.0000 in the display field, 9 p Enter
# writes paste.cal, Esc puts back the screen and the shell's prompt, and the terminal is as sane as
# it was. Usage: bash calculator.sh path/to/tallix
tallix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

tmx_start_in_work calc

# The display field: row 5, columns 51-76 of the pane.
field() { local line; line=$(tmx_screen | sed -n 6p); echo "${line:51:26}"; }
cursor_flag() { tmx display-message -p -t e2e '#{cursor_flag}'; }

modes_before=$(tmx_stty)
tmx_type_line "clear; echo BEFORE-CALC"
tmx_wait_for '^BEFORE-CALC$' 5 || fail "the shell did not echo"

tmx_type_line "$tallix"
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
screen_before=$(tmx_screen)

tmx_send c
tmx_wait_for 'Dec' 5 || fail "the calculator did not open"
[[ "$(field)" =~ ^\ +0\.0000$ ]] || fail "the field does not show 0.0000 at the start: '$(field)'"

tmx_send 7 + 5 Enter
tmx_wait_for '12\.0000' 5 || fail "7 + 5 Enter did not show 12.0000"
[[ "$(field)" == "$(printf '%26s' 12.0000)" ]] || fail "12.0000 is not right-aligned in the field"

tmx_send 9 p Enter
poll_until 5 '[[ -s $work/paste.cal ]]' || true
[[ -f "$work/paste.cal" ]] || fail "paste.cal was not written"
cmp -s "$work/paste.cal" <(printf '9.0000\r\n') ||
  fail "paste.cal holds $(od -c "$work/paste.cal" | head -2)"
[[ "$(field)" == "$(printf '%26s' 9.0000)" ]] || fail "the field does not show 9.0000"

tmx_send Escape
tmx_wait_gone 'Dec' 5 || fail "Esc did not leave the calculator"
# The shell's prompt comes on the line after tallix's.
tmx_wait_for '^\$ ?$' 5 || fail "the shell's prompt did not come back"
tmx_screen_has 'esc:$' || fail "tallix's prompt does not end its line"
screen_after=$(tmx_screen)
# Every row is as it was; the row after the prompt now holds the shell's prompt.
diff <(echo "$screen_before") <(echo "$screen_after" | sed '/esc:$/{n;/^\$ \?$/d}') \
  >&2 || fail "the screen was not put back"
[[ "$(cursor_flag)" == 1 ]] || fail "the cursor is still hidden"

tmx_send Enter
modes_after=$(tmx_stty)
[[ "$modes_before" == "$modes_after" ]] || {
  diff <(echo "$modes_before") <(echo "$modes_after") >&2
  fail "the terminal modes changed"
}
echo "PASS: calculator in tmux"
