#!/bin/bash
# What the user sees under and around tallix's popup, through the plugin, in a layout of three
# panes: two side by side over a bottom pane of 160x20, in a 160x45 window. A tmux client (the
# "inner" server) runs in a pane of the test's own server, which stands for the user's terminal.
# For each of the client's looks (border lines, border labels, window styles) and for each pane the
# popup opens over, every cell of the terminal outside the calculator's face shows what it showed
# before the key, glyph and look, colours included.
#   usage: under_popup.sh path/to/tallix path/to/tallix.tmux path/to/pane_cells
plugin=$(realpath "$2")
popup_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# tallix, pane_cells, the tmux helpers and the check of the cells around the face.
source "$popup_dir/../pane_size/pane_lib.sh" "$1" "$3"
source "$popup_dir/plugin_lib.sh"

printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  "set -as terminal-features ',*:RGB'" "set -g @tallix-command '$tallix'" \
  "run-shell '$plugin'" >"$inner_conf"
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  "set -as terminal-features ',*:RGB'" >"$TMX_CONF"
cp "$here/fill_looks.sh" "$work/fill.sh"
shell="HISTFILE= PS1='$ ' bash --norc --noprofile"
XDG_RUNTIME_DIR=$runtime_dir env -u TMUX -u TMUX_PANE tmux -L "$inner_socket" -f "$inner_conf" \
  new-session -d -s e2e -x 160 -y 45 -c "$work" "$shell"
inner split-window -v -l 20 -t e2e:0 -c "$work" "$shell"
inner split-window -h -t e2e:0.0 -c "$work" "$shell"
for pane in 0 1 2; do
  inner select-pane -t "e2e:0.$pane" -T vm
  inner send-keys -t "e2e:0.$pane" "clear; bash fill.sh" Enter
done
tmx new-session -d -s e2e -x 160 -y 45 \
  "env -u TMUX -u TMUX_PANE tmux -L '$inner_socket' -f '$inner_conf' attach -t e2e"
panes_filled() {
  local screen
  screen=$(tmx capture-pane -p -t e2e)
  (($(grep -o '漢' <<<"$screen" | wc -l) >= 80)) && [[ $(grep -o '\$' <<<"$screen" | wc -l) == 3 ]]
}
poll_until 10 panes_filled || fail "the panes did not fill"
client=$(inner list-clients -F '#{client_name}')

# The terminal has settled when four captures in a row, a poll apart, are the same (the client
# redraws the borders a moment after select-pane).
settled() {
  capture "$work/now"
  if cmp -s "$work/now" "$work/last"; then
    ((++same >= 3)) && return 0
  else
    same=0
  fi
  mv "$work/now" "$work/last"
  return 1
}
settle() {
  rm -f "$work/last"
  same=0
  poll_until 5 settled || fail "$1: the terminal does not settle"
}

# Opens the calculator over the pane ($1) with the plugin's key and checks every cell around the
# face against the terminal's before; then Esc.
calculator_over() {
  local target=$1 what=$2
  inner select-pane -t "$target"
  settle "$what"
  capture "$work/before"
  local left top cursor_y offset_x offset_y
  read -r left top cursor_y offset_x offset_y < <(inner display-message -c "$client" -p \
    -t "$target" '#{pane_left} #{pane_top} #{cursor_y} #{window_offset_x} #{window_offset_y}')
  # Where the popup belongs: over the rows the page is read from, moved inside the client (with
  # the status line above the window, the window's rows are one lower; in a window larger than
  # the client, the client shows it from the offsets on).
  local above=0
  [[ $(inner show -gv status) == on && $(inner show -gv status-position) == top ]] && above=1
  left=$((left - ${offset_x:-0})) top=$((top - ${offset_y:-0}))
  local x=$((left + 80 > 160 ? 80 : left))
  local y=$((top + above + (cursor_y > 24 ? cursor_y - 24 : 0)))
  y=$((y + 25 > 45 ? 20 : y))
  tmx send-keys -t e2e C-b Y
  calculator_leaves_alone "$work/before" "$y" "$x" "$what"
}

# Each look: its name, then the inner server's options (separated by ;).
looks=(
  "plain|"
  "window styles|window-style fg=colour250,bg=colour236;window-active-style bg=#102040"
  "double lines|pane-border-lines double"
  "heavy lines|pane-border-lines heavy"
  "simple lines|pane-border-lines simple"
  "numbered lines|pane-border-lines number"
  "border colours|pane-border-style fg=colour244,bg=colour235;pane-active-border-style fg=#ff8800,bg=colour17,bold"
  "labels on top|pane-border-status top"
  "labels below|pane-border-status bottom;pane-border-lines double"
  "labels of their own|pane-border-status top;pane-border-style fg=colour244;pane-active-border-style fg=red,bold;pane-border-format #[fg=yellow]#{pane_index}#[default] #{pane_title} #[reverse]##x#[noreverse,bg=blue] 日本 #{pane_width}x#{pane_height}"
  "labels aligned and filled|pane-border-status top;pane-border-format #[fill=colour236]#{pane_index}#[align=centre]#{pane_title}#[align=right,fg=yellow]#{pane_width}"
  "numbered labels|pane-border-status bottom;pane-border-lines number"
  "arrows|pane-border-indicators arrows;pane-border-lines heavy"
  "a status line under the popup|status on;status-right #[fg=yellow]right #{pane_index};status-style bg=colour24,fg=colour255"
  "a status line on top|status on;status-position top;status-right ;status-left ;pane-border-status bottom"
)
for look in "${looks[@]}"; do
  name=${look%%|*}
  IFS=';' read -ra options <<<"${look#*|}"
  for option in pane-border-lines pane-border-status pane-border-format window-style \
    window-active-style pane-border-style pane-active-border-style pane-border-indicators \
    status-position status-left status-right status-style; do
    inner set -gu "$option"
  done
  inner set -g status off
  for option in "${options[@]}"; do inner set -g "${option%% *}" "${option#* }"; done
  calculator_over e2e:0.1 "$name, top right pane"
  calculator_over e2e:0.2 "$name, bottom pane"
done

# The marked pane's border shows in reverse.
inner select-pane -m -t e2e:0.0
calculator_over e2e:0.2 "the left pane marked"
inner select-pane -M

# A zoomed pane is all the window shows: the other panes keep their places but are not drawn.
inner set -g status off \; set -gu pane-border-status
inner resize-pane -Z -t e2e:0.1
calculator_over e2e:0.1 "the top right pane zoomed"
inner set -g pane-border-status top
calculator_over e2e:0.1 "the top right pane zoomed, its label on top"
inner set -gu pane-border-status \; resize-pane -Z -t e2e:0.1

# A window larger than the client: the client shows the part of it around the active pane's
# cursor (the status line still above it), and the popup lines up with the pane there.
inner set -g window-size manual
inner resize-window -t e2e -x 200 -y 60
inner select-pane -t e2e:0.2
inner send-keys -t e2e:0.2 "clear; seq 30" Enter
poll_until 5 '(($(inner display-message -c "$client" -p -t e2e:0.2 "#{window_offset_y}") > 0))' ||
  fail "the client does not show the window from a row further down"
# The bottom pane's last rows are on the terminal only once the client drew the window so.
tmx_wait_for '^30 *$' 5 || fail "the client did not draw the window from a row further down"
calculator_over e2e:0.2 "a window larger than the client, bottom pane"
calculator_over e2e:0.1 "a window larger than the client, top right pane"
echo "PASS: the cells under and around the popup"
