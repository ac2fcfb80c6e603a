# The resident with an Alt key in an xterm: it asks the terminal to send Esc before a key held
# with Alt (xterm's own setting saved first), the key brings the menu up, and the setting is put
# back when the resident ends. Here tmux stands for the xterm (TERM says xterm; tmux ignores the
# mode), and what the resident writes is read from the pane.
#   usage: resident_alt_key.sh path/to/tallix
source "$(dirname "$0")/key_reports_lib.sh" "$1" altkey
asked=$'\e[?1036s\e[?1036h' put_back=$'\e[?1036r'

tmx_type_line "env -u TMUX -u TMUX_PANE TERM=xterm $tallix --resident --key M-t bash --norc --noprofile; echo STATUS=\$?"
tmx_type_line "echo RESIDENT-\"\"READY"
tmx_wait_for '^RESIDENT-READY$' 5 || fail "the shell under the resident did not answer"
[[ $(cat "$work/output") == *"$asked"* ]] || fail "the resident did not ask for Esc before Alt keys"
tmx_send M-t
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "Alt+t did not bring the menu up"
tmx_send Escape
tmx_wait_gone "$TMX_MENU_PROMPT_RE" 5 || fail "Esc did not leave the menu"
tmx_send C-d
tmx_wait_for 'STATUS=0' 5 || fail "the resident did not end with its shell"
output=$(cat "$work/output")
[[ ${output##*"$asked"} == *"$put_back"* ]] || fail "the terminal's own setting was not put back"
echo "PASS: an Alt key under the resident, the terminal's setting put back"
