#!/bin/bash
# tallix as a pop-up over an editor in tmux, through the tallix.tmux plugin, seen as the user sees
# it: a tmux client (the "inner" server) runs in a pane of another tmux server, which stands for
# the user's terminal and shows what the client draws. The inner window is split so that the
# editor's pane (less with a coloured file) is 88x32 and not at the window's origin.
#   usage: popup.sh path/to/tallix path/to/tallix.tmux path/to/pane_cells
plugin=$(realpath "$2")
# tallix, pane_cells (which reads the captures' cells), the tmux helpers.
source "$(dirname "$0")/../pane_size/pane_lib.sh" "$1" "$3"
# The folder, the inner server and its private folders; this test starts its servers itself.
source "$(dirname "$0")/plugin_lib.sh"

# The editor's directory and the program's have names that need quoting.
editor_dir="$work/the editor's #dir"
bin_dir="$work/bin dir"
mkdir -p "$editor_dir" "$bin_dir"
# Each line fills the pane's 88 columns in colours of its own, so that every cell the popup
# covers has a known character and colour.
for ((i = 1; i <= 100; i++)); do
  printf '\e[3%dm\e[4%dm%-88s\e[0m\n' $((i % 8)) $(((i + 3) % 8)) \
    "line $i $(printf '%s' {a..z} {A..Z} {0..9} | cut -c$((i % 26 + 1))-)"
done >"$editor_dir/coloured.txt"

# tallix as the plugin starts it, leaving a note of where and with which keys waiting.
cat >"$bin_dir/tallix" <<EOF
#!/bin/sh
echo "\$PWD \$TALLIX_KEYS" >> '$started'
exec '$tallix' "\$@"
EOF
chmod +x "$bin_dir/tallix"
touch "$started"

cat >"$inner_conf" <<EOF
set -g default-terminal tmux-256color
set -g extended-keys always
set -g escape-time 0
set -g @tallix-command '$bin_dir/tallix'
run-shell '$plugin'
EOF
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  >"$TMX_CONF"

# The inner server must not take the test's own tmux for its own: no TMUX, no TMUX_PANE.
XDG_RUNTIME_DIR=$runtime_dir env -u TMUX -u TMUX_PANE tmux -L "$inner_socket" -f "$inner_conf" \
  new-session -d -s e2e -x 130 -y 42 -c "$work" "HISTFILE= PS1='$ ' bash --norc --noprofile"
inner split-window -h -l 88 -t e2e:0
inner split-window -v -l 32 -t e2e:0.1 -c "$editor_dir" "less -R coloured.txt"
editor=$(inner display-message -p -t e2e:0.2 '#{pane_id}')
# A server started inside another tmux keeps that one's TMUX_PANE, here a pane id that this
# server gives to another pane: the popup must not take it for the pane under it.
inner set-environment -g TMUX_PANE "$(inner display-message -p -t e2e:0.0 '#{pane_id}')"
tmx new-session -d -s e2e -x 130 -y 43 \
  "env -u TMUX -u TMUX_PANE tmux -L '$inner_socket' -f '$inner_conf' attach -t e2e"
tmx_wait_for 'line 2 ' 5 || fail "the editor did not show the file"
tmx_wait_for 'coloured\.txt' 5 || fail "less did not show its prompt"

pane() { inner display-message -p -t "$editor" "$1"; }
read -r pane_left pane_top cursor_y < <(pane '#{pane_left} #{pane_top} #{cursor_y}')
((pane_left > 0 && pane_top > 0)) || fail "the editor's pane is at the window's origin"
# The page is the 25 rows that end with the cursor's: there the popup must sit.
popup_top=$((pane_top + (cursor_y > 24 ? cursor_y - 24 : 0)))
popup_left=$pane_left

# ---- What the user's terminal shows, cell by cell, read by pane_cells from its captures.
# The page's text in a capture: row r of the page, columns from..from+count-1.
#   usage: page_text CAPTURE ROW FROM COUNT
page_text() {
  "$pane_cells" --text "$1" $((popup_top + $2)) $((popup_left + $3)) "$4"
}

wait_for_page() {
  tmx_wait_for "$1" 5 || fail "$2"
}

count_buffers() { inner list-buffers -F x 2>/dev/null | wc -l; }
editor_pane_text() { inner capture-pane -p -e -N -t "$editor"; }

capture "$work/before"
editor_before=$(editor_pane_text)

# ---- The chart key: the chart at once, no prompt; Enter closes it; no buffer.
tmx_send C-b @
wait_for_page 'ASCII Tables' "the chart key did not open the chart"
tmx_screen_has 'Press \(c\)alculator' && fail "the prompt shows although the chart key waited"
# tallix runs in a private folder of its own, removed when the popup goes.
in_private_folder() { [[ $(tail -n1 "$started") =~ ^"$private_base"/[0-9]+" $1"$ ]]; }
private_folder_gone() {
  poll_until 5 '[[ -z $(ls -A "$private_base") ]]'
}
in_private_folder a || fail "tallix started as: $(cat "$started")"
tmx_send Enter
tmx_wait_gone 'ASCII Tables' 5 || fail "Enter did not close the chart"
(($(count_buffers) == 0)) || fail "the chart left a paste buffer: $(inner list-buffers)"
private_folder_gone || fail "the chart's private folder stays: $(ls -A "$private_base")"
[[ ! -e "$editor_dir/paste.cal" ]] || fail "the chart wrote paste.cal"

# ---- tallix in a popup with no key waiting: the prompt over the editor's screen, at the
# editor's cursor (less's, after its own prompt on the pane's last row).
read -r cursor_x cursor_y < <(pane '#{cursor_x} #{cursor_y}')
client=$(inner list-clients -F '#{client_name}')
inner display-popup -c "$client" -t "$editor" -B -E -w 80 -h 25 -x '#{popup_pane_left}' \
  -y "#{e|+|:#{popup_pane_top},$((popup_top - pane_top))}" -e TMUX_PANE= "'$tallix'" &
wait_for_page 'Press \(c\)alculator' "no prompt in the popup"
capture "$work/prompt"
prompt_row=$((cursor_y - (popup_top - pane_top)))
[[ $(page_text "$work/prompt" "$prompt_row" "$cursor_x" ${#TMX_MENU_PROMPT}) == "$TMX_MENU_PROMPT" ]] ||
  fail "the prompt is not at the editor's cursor ($cursor_x,$cursor_y)"
for ((r = 0; r < 24; r++)); do
  [[ $(page_text "$work/prompt" "$r" 0 80) == "$(page_text "$work/before" "$r" 0 80)" ]] ||
    fail "page row $r does not show the editor's text under the prompt"
done
tmx_send Escape
wait
tmx_wait_gone 'Press \(c\)alculator' 5 || fail "Esc did not close the popup"

# ---- The calculator key: the face over the editor, lined up with the rows it was read from.
started_at=$(date +%s%N)
tmx_send C-b Y
wait_for_page '█Dec█' "the calculator key did not open the calculator"
echo "figure: key press to the face on screen, measured through two tmux servers:" \
  "$((($(date +%s%N) - started_at) / 1000000)) ms"
in_private_folder c || fail "tallix started as: $(tail -n1 "$started")"
private_folder=$(tail -n1 "$started")
private_folder=${private_folder% c}
tmx_screen_has 'Press \(c\)alculator' && fail "the prompt shows although the calculator key waited"
capture "$work/face"
# The display field: page row 5, columns 51-76, the value right-aligned.
[[ $(page_text "$work/face" 5 51 26) == "$(printf '%26s' 0.0000)" ]] ||
  fail "the display field is not at page row 5, columns 51-76: '$(page_text "$work/face" 5 51 26)'"
# Every cell of the popup around the face (columns 48-79, rows 4-20) is the editor's cell as the
# terminal showed it before: same glyph, same look.
"$pane_cells" "$work/before" "$work/face" $((popup_top + 4)) $((popup_left + 48)) 17 32 \
  --within "$popup_top" "$popup_left" 25 80 >"$work/cells" ||
  fail "page cells around the face differ from the editor's: $(cat "$work/cells")"

tmx_send 1 2 '*' 1 2 Enter
tmx_wait_for '144\.0000' 5 || fail "12*12 Enter did not show 144.0000"
tmx_send p Enter
poll_until 5 '[[ -s $private_folder/paste.cal ]]' || true
cmp -s "$private_folder/paste.cal" <(printf '144.0000\r\n') ||
  fail "paste.cal in the private folder holds: $(od -c "$private_folder/paste.cal" 2>&1 | head -2)"
[[ ! -e "$work/paste.cal" ]] || fail "paste.cal landed in the session's directory"
[[ ! -e "$editor_dir/paste.cal" ]] || fail "paste.cal landed in the pane's directory"
tmx_send Escape
tmx_wait_gone '█Dec█' 5 || fail "Esc did not close the calculator"
poll_until 5 '(($(count_buffers) > 0))' || true
[[ $(inner show-buffer) == 144.0000 ]] || fail "the paste buffer holds '$(inner show-buffer)'"
tmx_wait_for 'tallix: 144\.0000 is in the paste buffer' 5 || fail "no word of the paste buffer"
private_folder_gone || fail "the calculator's private folder stays: $(ls -A "$private_base")"
[[ $(editor_pane_text) == "$editor_before" ]] || fail "the editor's pane changed"

# prefix ] pastes it where the user types: here the shell of the pane above the editor.
shell_pane=$(inner display-message -p -t e2e:0.1 '#{pane_id}')
inner select-pane -t "$shell_pane"
tmx_send C-b ']'
pasted_re='144\.0000$'
poll_until 5 'inner capture-pane -p -t "$shell_pane" | grep -q "$pasted_re"' ||
  fail "prefix ] did not paste 144.0000"

# ---- A pane smaller than 80x25 in a window that holds 80x25: the popup covers the pane and
# what lies beside it.
inner new-window -t e2e -c "$editor_dir"
inner split-window -h -l 70 -t e2e:1
inner split-window -v -l 20 -t e2e:1.1
[[ $(inner display-message -p -t e2e:1 '#{pane_width}x#{pane_height}') == 70x20 ]] ||
  fail "the small pane is $(inner display-message -p -t e2e:1 '#{pane_width}x#{pane_height}')"
tmx_send C-b Y
tmx_wait_for '█Dec█' 5 || fail "no popup over a 70x20 pane in a 130x42 window"
tmx_send Escape
tmx_wait_gone '█Dec█' 5 || fail "Esc did not close the popup over the small pane"

# ---- A window smaller than 80x21 (70x19 under the status line): a message, no popup, nothing
# started.
tmx resize-window -t e2e -x 70 -y 20
poll_until 5 '[[ $(inner display-message -p -t e2e "#{client_width}x#{client_height}") == 70x20 ]]' || true
starts=$(wc -l <"$started")
tmx_send C-b Y
tmx_wait_for 'tallix needs a window of 80x21; this one is 70x19' 5 || fail "no message for a 70x20 window"
sleep 0.3 # time for a start that must not come
(($(wc -l <"$started") == starts)) || fail "tallix was started for a 70x20 window"
tmx_screen_has '█Dec█' && fail "a popup opened in a 70x20 window"
tmx resize-window -t e2e -x 130 -y 43

# ---- tallix that cannot start: the popup goes at once, and what tallix said stays in view.
inner select-window -t e2e:0
inner select-pane -t "$editor"
printf '#!/bin/sh\nTALLIX_MACHINE=pcjr exec %q "$@"\n' "$tallix" >"$bin_dir/tallix-pcjr"
chmod +x "$bin_dir/tallix-pcjr"
inner set -g @tallix-command "$bin_dir/tallix-pcjr"
tmx_send C-b Y
tmx_wait_for 'tallix: TALLIX_MACHINE is pcjr; it can be vga, cga or mono' 5 ||
  fail "what tallix said when it could not start was not shown"

echo "PASS: tallix pops up over the editor in tmux"
