#!/bin/bash
# The plugin's default tallix (the one built next to it) started straight from the key, with no
# shell before it: tallix makes its private folder itself, runs there, and the plugin hands back
# the paste.cal it wrote, puts it in the pane's folder with @tallix-paste-dir pane, and shows
# what tallix said when it could not start; no folder is left behind.
#   usage: straight.sh path/to/tallix path/to/tallix.tmux
tallix=$(realpath "$1")
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/plugin_lib.sh"

mkdir -p "$work/plugin/build/bin"
cp "$2" "$work/plugin/tallix.tmux"
ln -s "$tallix" "$work/plugin/build/bin/tallix"
plugin_start "$work/plugin/tallix.tmux" </dev/null

binding=$(inner list-keys -T prefix Y)
[[ $binding == *"/build/bin/tallix"*" --then "* ]] || fail "prefix Y does not start tallix straight: $binding"

buffer_count() { inner list-buffers -F x | wc -l; }
# Opens the calculator, works out 12 * 12, writes it with p Enter and leaves.
calculate_and_write() {
  tmx_send C-b Y
  tmx_wait_for '█Dec█' 5 || fail "prefix Y did not open the calculator"
  tmx_send 1 2 '*' 1 2 Enter
  tmx_wait_for '144\.0000' 5 || fail "12*12 Enter did not show 144.0000"
  tmx_send p Enter
  tmx_send Escape
  tmx_wait_gone '█Dec█' 5 || fail "Esc did not close the calculator"
}

count=$(buffer_count)
calculate_and_write
poll_until 5 '(($(buffer_count) > count))' || fail "no paste buffer came back"
[[ $(inner show-buffer) == 144.0000 ]] || fail "the paste buffer holds '$(inner show-buffer)'"
wait_said 'tallix: 144\.0000 is in the paste buffer'
poll_until 5 no_scratch_left || fail "tallix's folder stays: $(ls -A "$runtime_dir")"
[[ ! -e $work/paste.cal ]] || fail "paste.cal landed in the pane's directory"

inner set -g @tallix-paste-dir pane
calculate_and_write
poll_until 5 '[[ -s $work/paste.cal ]]' || fail "paste.cal did not come to the pane's directory"
cmp -s "$work/paste.cal" <(printf '144.0000\r\n') ||
  fail "paste.cal in the pane's directory holds: $(od -c "$work/paste.cal" | head -2)"
poll_until 5 no_scratch_left || fail "tallix's folder stays: $(ls -A "$runtime_dir")"
inner set -gu @tallix-paste-dir

# What tallix says when it cannot start is shown, not lost with the popup.
inner set-environment -g TALLIX_MACHINE pcjr
tmx_send C-b Y
wait_said 'tallix: TALLIX_MACHINE is pcjr; it can be vga, cga or mono'
poll_until 5 no_scratch_left || fail "tallix's folder stays: $(ls -A "$runtime_dir")"
inner set-environment -gu TALLIX_MACHINE

echo "PASS: the default tallix starts straight from the key and its value comes back"
