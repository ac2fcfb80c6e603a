#!/bin/bash
# The plugin in directories whose names are shell or tmux code: a newline, a tab, $(), backquotes,
# quotes, #{} and #(). Each name would create a file of its own if it ran anywhere; none may
# appear, tallix runs in a private folder, its paste.cal lands in that directory with
# @tallix-paste-dir pane, and what tallix pasted comes back. The plugin itself lies in a folder
# with such a name, and finds the stand-in tallix built next to it.
#   usage: hostile_dirs.sh path/to/tallix.tmux
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/plugin_lib.sh"

plugin_dir="$work/plug'in \"#{pane_id}\" \$(touch $work/RAN-plugin) #(touch $work/RAN-plugin-format)"
mkdir -p "$plugin_dir"
cp "$1" "$plugin_dir/tallix.tmux"
write_stand_in "$plugin_dir/build/bin/tallix"
plugin_start "$plugin_dir/tallix.tmux" </dev/null
printf '7\r\n' >"$paste_content"

# Each name, run as code, creates a file RAN-something in the work folder.
names=(
  $'nl\ntouch\t'"$work/RAN-newline"
  "dollar \$(touch $work/RAN-dollar)"
  "back \`touch $work/RAN-backquote\`"
  "single' ; touch $work/RAN-single ; '"
  "double\" ; touch $work/RAN-double ; \""
  "format #{pane_id} #{?pane_active,#(touch $work/RAN-format-if),}"
  "job #(touch $work/RAN-job)"
  $'tab\t; touch '"$work/RAN-tab"
  "semicolon ; run-shell 'touch $work/RAN-tmux' ;"
)
for mode in pane private; do
  if [[ $mode == pane ]]; then inner set -g @tallix-paste-dir pane; else inner set -gu @tallix-paste-dir; fi
  for name in "${names[@]}"; do
    name="$work/dirs/$name"
    mkdir -p "$name"
    inner_cd "$name"
    rm -f "$name/paste.cal"
    buffers=$(inner list-buffers -F x | wc -l)
    press_and_wait C-b @
    ran_in=${runs[-1]}
    # tallix, the default one next to the plugin, runs straight from the key in a private folder
    # that it makes itself; with @tallix-paste-dir pane its paste.cal then stands in the pane's
    # directory, where the popup opened.
    [[ $ran_in =~ ^"$runtime_dir"/tallix-[A-Za-z0-9]{6}$ ]] ||
      fail "$mode: tallix ran in $(printf %q "$ran_in")"
    if [[ $mode == pane ]]; then
      cmp -s "$name/paste.cal" <(printf '7\r\n') ||
        fail "$mode: paste.cal is not in the pane's $(printf %q "$name")"
    else
      [[ ! -e $name/paste.cal ]] || fail "$mode: paste.cal was left in $(printf %q "$name")"
    fi
    [[ ${keys[-1]} == a ]] || fail "$mode: TALLIX_KEYS was '${keys[-1]}'"
    (($(inner list-buffers -F x | wc -l) == buffers + 1)) && [[ $(inner show-buffer) == 7 ]] ||
      fail "$mode, $(printf %q "$name"): the paste buffer holds '$(inner show-buffer)'"
    for file in "$work"/RAN-*; do
      [[ -e $file ]] && fail "$mode: $(printf %q "$name") ran code: ${file##*/} exists"
    done
  done
done
echo "PASS: directory names that are shell or tmux code stay names"
