# The plugin in a client of fewer rows than the page: a terminal of 80x24 with tmux's status line
# (a window of 80x23) or without it, and a client of 80x23. The popup is as high as the window,
# the status line stays, the tool is whole with the page's top rows beyond the popup's top edge,
# lined up with the pane under it, with the cursor on the pane's last row and on its top row. A
# client of 80x21 with a status line (a window of 80x20) gets the message.
#   usage: short_plugin.sh path/to/tallix path/to/pane_cells path/to/tallix.tmux
source "$(dirname "$0")/one_look_lib.sh"
plugin=$(realpath "$3")
tmx_inner_setup short-plugin
runtime_dir="$work/run"
mkdir -m 700 "$runtime_dir"

# The window keeps one name, so that the status line under the popup cannot change while it is up.
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g escape-time 0' \
  'set -g automatic-rename off' "set -g @tallix-command '$tallix'" "run-shell '$plugin'" \
  >"$inner_conf"
printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
  >"$TMX_CONF"
XDG_RUNTIME_DIR=$runtime_dir env -u TMUX -u TMUX_PANE tmux -L "$inner_socket" -f "$inner_conf" \
  new-session -d -s e2e -n shell -x 80 -y 24 -c "$work" "HISTFILE= PS1='$ ' bash --norc --noprofile"
tmx new-session -d -s e2e -x 80 -y 24 \
  "env -u TMUX -u TMUX_PANE tmux -L '$inner_socket' -f '$inner_conf' attach -t e2e"
poll_until 5 '[[ -n $(inner list-clients -F "#{client_name}") ]]' ||
  fail "the inner client did not attach"
tmx_wait_for '^\$' 5 || fail "the inner shell did not start"

# The client's size is the outer pane's; with the status line on, the window is a row less.
client_size() {
  local rows=$1
  tmx resize-window -t e2e -x 80 -y "$rows"
  poll_until 5 '[[ $(inner display-message -p -t e2e "#{client_width}x#{client_height}") == 80x$rows ]]' ||
    fail "the client is not 80x$rows"
}

for setting in "24 on 23" "24 off 24" "23 off 23"; do
  read -r rows status window_rows <<<"$setting"
  client_size "$rows"
  inner set -g status "$status"
  hidden=$((25 - window_rows))
  for cursor in bottom top; do
    # The plugin's keys: prefix Y the calculator, prefix @ the chart.
    for tool in "$calculator" "$chart"; do
      key=$([[ $tool == "$calculator" ]] && echo Y || echo @)
      what="a client of 80x$rows, status $status, the cursor on the $cursor row, $key"
      inner send-keys -t e2e -l "clear$([[ $cursor == bottom ]] && echo '; seq 1 40')"
      inner send-keys -t e2e Enter
      if [[ $cursor == bottom ]]; then
        tmx_wait_for '^40$' 5 || fail "$what: seq did not run"
      fi
      tmx_wait_for '^\$ ?$' 5 || fail "$what: no shell prompt"
      tool_opens_whole "$what" "$tool" "$hidden" C-b "$key"
    done
  done
done

client_size 21
inner set -g status on
tmx_send C-b Y
tmx_wait_for 'tallix needs a window of 80x21; this one is 80x20' 5 || fail "no message for 80x20"
tmx_screen_has '░CE.░' && fail "a popup opened in a window of 80x20"
echo "PASS: the plugin's popup in clients of 24 and 23 rows"
