# tallix in a popup over a layout of panes smaller than the page, seen as the user sees it: a tmux
# client (the "inner" server) runs in a pane of another tmux server, which stands for the user's
# terminal. The inner window of 160x45 holds two panes side by side over a bottom pane of 20
# rows; the popup goes over the top right pane (79x24) and lines up with it. While the calculator
# is up, every cell of the user's terminal outside the face shows what it showed, glyph and look:
# the panes' text and the borders between them; Esc leaves every pane as it was.
#   usage: layout.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/pane_lib.sh"

tmx_inner_setup layout

cp "$here/fill_looks.sh" "$work/fill.sh"
# The client knows from the start that the terminal takes RGB colours: it would learn it from the
# terminal's answers a moment later and draw everything again.
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  "set -as terminal-features ',*:RGB'" >"$inner_conf"
cp "$inner_conf" "$TMX_CONF"
shell="HISTFILE= PS1='$ ' bash --norc --noprofile"
env -u TMUX -u TMUX_PANE tmux -L "$inner_socket" -f "$inner_conf" \
  new-session -d -s e2e -x 160 -y 45 -c "$work" "$shell"
inner split-window -v -l 20 -t e2e:0 -c "$work" "$shell"
inner split-window -h -t e2e:0.0 -c "$work" "$shell"
for pane in 0 1 2; do inner send-keys -t "e2e:0.$pane" "clear; bash fill.sh" Enter; done
tmx new-session -d -s e2e -x 160 -y 45 \
  "env -u TMUX -u TMUX_PANE tmux -L '$inner_socket' -f '$inner_conf' attach -t e2e"
tmx_wait_for '漢' 5 || fail "the panes did not fill"
# The panes are full when the terminal shows the three rows of 40 漢 and the three shells' prompts
# after them.
panes_filled() {
  local screen
  screen=$(tmx_screen)
  [[ $(grep -o '漢' <<<"$screen" | wc -l) == 120 && $(grep -o '\$' <<<"$screen" | wc -l) == 3 ]]
}
poll_until 5 panes_filled || true
target=$(inner display-message -p -t e2e:0.1 '#{pane_id}')
read -r left top width height < <(inner display-message -p -t "$target" \
  '#{pane_left} #{pane_top} #{pane_width} #{pane_height}')
((width < 80 && height < 25)) || fail "the pane is ${width}x${height}, not smaller than the page"
# The popup lines up with the pane where the window allows, else it moves inside the window.
x=$((left + 80 > 160 ? 160 - 80 : left)) y=$top
inner select-pane -t "$target"

capture "$work/before"
inner capture-pane -p -e -N -t e2e:0.0 >"$work/pane0.before"
inner capture-pane -p -e -N -t e2e:0.2 >"$work/pane2.before"
client=$(inner list-clients -F '#{client_name}')
# Opens the calculator as the plugin does (-y is the popup's bottom line, TALLIX_POPUP its top
# left) and checks every cell around the face against the terminal's before ($1), then leaves.
# Without TALLIX_POPUP ($3 "alone") the popup goes where tmux moves the pane's place to, and tallix
# finds the same place.
calculator_over() {
  if [[ ${3-} == alone ]]; then
    inner display-popup -c "$client" -t "$target" -B -E -w 80 -h 25 -x '#{popup_pane_left}' \
      -y '#{popup_pane_top}' -e TALLIX_KEYS=c -e TMUX_PANE= "exec '$tallix'" &
  else
    inner display-popup -c "$client" -t "$target" -B -E -w 80 -h 25 -x "$x" -y $((y + 25)) \
      -e TALLIX_KEYS=c -e TMUX_PANE= -e "TALLIX_POPUP=$x,$y" "exec '$tallix'" &
  fi
  calculator_leaves_alone "$1" "$y" "$x" "$2"
  wait
}
calculator_over "$work/before" "three panes"
calculator_over "$work/before" "three panes, the place found by tallix" alone
inner capture-pane -p -e -N -t e2e:0.0 | diff "$work/pane0.before" - >&2 || fail "the left pane changed"
inner capture-pane -p -e -N -t e2e:0.2 | diff "$work/pane2.before" - >&2 || fail "the bottom pane changed"

# In copy mode, scrolled back, the page is the view the user looks at.
inner send-keys -t "$target" "clear; seq -f 'number %g' 1 300" Enter
tmx_wait_for 'number 300' 5 || fail "the numbers did not show"
inner copy-mode -t "$target"
inner send-keys -t "$target" -X -N 40 scroll-up
tmx_wait_for 'number 240' 5 || fail "copy mode did not scroll back"
capture "$work/scrolled"
calculator_over "$work/scrolled" "copy mode"
capture "$work/after"
"$pane_cells" "$work/scrolled" "$work/after" 0 0 0 0 >&2 || fail "the scrolled view was not put back"
echo "PASS: a popup over panes smaller than the page, and over a view in copy mode"
