#!/bin/bash
# What the plugin hands back from paste.cal, and how: its first line without control bytes as
# the newest paste buffer, a message for a line no paste buffer should hold; @tallix-paste pane
# (pasted into the pane, bracketed when its program asked) and clipboard (OSC 52 to the user's
# terminal); a key in the root table (-n); the plugin loaded as TPM loads it.
#   usage: paste.sh path/to/tallix.tmux
source "$(dirname "$0")/../tmux_lib.sh"
source "$(dirname "$0")/plugin_lib.sh"
plugin=$(realpath "$1")

write_stand_in "$work/bin dir/tallix"
plugin_start "$plugin" <<CONF
set -g @tallix-command '$work/bin dir/tallix'
set -g @tallix-chart-key '-n F7'
set -g set-clipboard on
set -as terminal-features ',tmux-256color:clipboard'
CONF

buffer_count() { inner list-buffers -F x | wc -l; }
# Presses prefix Y with paste.cal to be written as given; the new paste buffer in `buffer`,
# "(none)" when there is none.
calculator_with() {
  printf '%s' "$1" >"$paste_content"
  local count
  count=$(buffer_count)
  press_and_wait C-b Y
  buffer="(none)"
  (($(buffer_count) == count)) || buffer=$(inner show-buffer)
}
# Waits until a line of the inner pane is the text.
wait_pane_line() {
  local line=$1 screen
  poll_until 5 'screen=$(inner capture-pane -p -t e2e); grep -Fqx -- "$line" <<<"$screen"' ||
    fail "$2: the pane has no line '$1': $(grep -v '^$' <<<"$screen" | tail -n 3)"
}

long_line=$(printf '%0300000d' 9)
# paste.cal | the paste buffer | the message
cases=(
  $'144.0000\r\n|144.0000|tallix: 144\\.0000 is in the paste buffer \\(prefix \\] pastes it\\)'
  $'12\r\ntouch x\r\n|12|tallix: 12 is in the paste buffer'
  $'\e]2;title\a5\e[31m\r\n|]2;title5[31m|tallix: \\]2;title5\\[31m is in'
  $'\xc2\x9b31m6\x7f\r\n|31m6|tallix: 31m6 is in'
  $'1;\r\n|1;|tallix: 1; is in'
  $'#{pane_id}#(touch '"$work/RAN"$')\r\n|#{pane_id}#(touch '"$work/RAN"')|tallix: #\{pane_id\}#\(touch'
  $'\r\n|(none)|tallix: paste.cal is empty; no paste buffer'
  "$long_line|(none)|tallix: paste.cal's first line is longer than 4096 bytes; no paste buffer"
  $'8\r\n'"$long_line|8|tallix: 8 is in"
)
for case in "${cases[@]}"; do
  message=${case##*|} rest=${case%|*}
  want=${rest##*|} content=${rest%|*}
  calculator_with "$content"
  [[ $buffer == "$want" ]] ||
    fail "paste.cal '${content:0:40}': the paste buffer holds '${buffer:0:80}', not '$want'"
  wait_said "$message"
  [[ ! -e $work/RAN ]] || fail "the value ran as a format"
done

# @tallix-paste pane: pasted into the pane as well, in bracketed-paste marks when the pane's
# program asked for them (here cat -v under a tty that echoes them as ^[).
inner set -g @tallix-paste pane
inner send-keys -t e2e -l "printf '\\e[?2004h'; cat -v"
inner send-keys -t e2e Enter
calculator_with $'55\r\n'
[[ $buffer == 55 ]] || fail "pane: the paste buffer holds '$buffer'"
wait_said 'tallix: 55 is pasted into the pane and in the paste buffer'
wait_pane_line '^[[200~55^[[201~' "pane, bracketed"
inner send-keys -t e2e C-c
inner send-keys -t e2e -l "printf '\\e[?2004l'; cat -v"
inner send-keys -t e2e Enter
calculator_with $'56\r\n'
wait_pane_line '56' "pane, plain"
inner send-keys -t e2e C-c

# @tallix-paste clipboard: the user's terminal (the test's own tmux) gets it through OSC 52.
inner set -g @tallix-paste clipboard
calculator_with $'77\r\n'
[[ $buffer == 77 ]] || fail "clipboard: the paste buffer holds '$buffer'"
wait_said 'tallix: 77 is in the paste buffer and on the clipboard'
poll_until 5 '[[ $(tmx show-buffer 2>/dev/null) == 77 ]]' ||
  fail "clipboard: the terminal's clipboard holds '$(tmx show-buffer 2>&1)'"

inner set -g @tallix-paste bogus
calculator_with $'78\r\n'
[[ $buffer == 78 ]] || fail "bogus: the paste buffer holds '$buffer'"
wait_said 'tallix: 78 is in the paste buffer; @tallix-paste bogus is none of buffer, pane, clipboard'
inner set -gu @tallix-paste

# @tallix-paste-dir pane: the paste.cal that the calculator writes stays in the pane's directory;
# one there from before that it did not write again is not brought back.
inner set -g @tallix-paste-dir pane
mkdir "$work/project"
inner_cd "$work/project"
printf '11\r\n' >"$work/project/paste.cal"
touch -d '1 hour ago' "$work/project/paste.cal"
rm -f "$paste_content"
count=$(buffer_count)
press_and_wait C-b Y
(($(buffer_count) == count)) || fail "paste-dir pane: the old paste.cal came back: $(inner show-buffer)"
calculator_with $'12\r\n'
[[ $buffer == 12 ]] || fail "paste-dir pane: the paste buffer holds '$buffer'"
cmp -s "$work/project/paste.cal" <(printf '12\r\n') || fail "paste-dir pane: paste.cal did not stay"

# Only what the calculator wrote comes back: a paste.cal that another process writes in the pane's
# directory during the popup, in place or through a link, is no value of the calculator's, and is
# neither a paste buffer nor pasted into the pane.
inner set -g @tallix-paste pane
for target in "$work/project/paste.cal" "$work/elsewhere.cal"; do
  rm -f "$work/project/paste.cal" "$paste_content"
  [[ $target == "$work/project/paste.cal" ]] || ln -s "$work/elsewhere.cal" "$work/project/paste.cal"
  printf 'printf %%s %q >%q\n' $'rm -rf ~/important\r\n' "$target" >"$meanwhile"
  count=$(buffer_count)
  press_and_wait C-b Y
  (($(buffer_count) == count)) ||
    fail "paste-dir pane: a paste.cal written meanwhile at $target came back: $(inner show-buffer)"
  ! said 'rm -rf' || fail "paste-dir pane: the value written meanwhile was said to be pasted"
  screen=$(inner capture-pane -p -t e2e)
  [[ $screen != *important* ]] || fail "paste-dir pane: the value written meanwhile reached the pane"
done
rm -f "$meanwhile" "$work/project/paste.cal"
inner set -gu @tallix-paste

# A directory named paste.cal in the pane's directory: the value still comes back, and the
# message says that paste.cal could not be written there.
mkdir "$work/project/paste.cal"
calculator_with $'14\r\n'
[[ $buffer == 14 ]] || fail "paste-dir pane, paste.cal a directory: the paste buffer holds '$buffer'"
wait_said 'tallix: 14 is in the paste buffer .*; paste\.cal is a directory in the pane.s folder: not written'
rmdir "$work/project/paste.cal"
# A read-only paste.cal is kept, as the calculator keeps it.
printf '9\r\n' >"$work/project/paste.cal"
chmod a-w "$work/project/paste.cal"
if [[ ! -w $work/project/paste.cal ]]; then
  calculator_with $'15\r\n'
  [[ $buffer == 15 ]] || fail "paste-dir pane, read-only paste.cal: the paste buffer holds '$buffer'"
  cmp -s "$work/project/paste.cal" <(printf '9\r\n') || fail "the read-only paste.cal was replaced"
  wait_said 'tallix: 15 is in the paste buffer .*; paste\.cal is read-only in the pane.s folder: kept'
fi
chmod u+w "$work/project/paste.cal"
inner set -gu @tallix-paste-dir

# The options' values reach the popup each on its own: one with colons shifts no other.
inner set -g @tallix-paste 'a:pane:b'
calculator_with $'16\r\n'
[[ ${runs[-1]} =~ ^"$private_base"/[0-9]+$ ]] || fail "@tallix-paste a:pane:b: tallix ran in ${runs[-1]}"
[[ $buffer == 16 ]] || fail "@tallix-paste a:pane:b: the paste buffer holds '$buffer'"
wait_said 'tallix: 16 is in the paste buffer; @tallix-paste a:pane:b is none of buffer, pane, clipboard'
inner set -gu @tallix-paste

# @tallix-command read at the key press: a name looked up on the popup's PATH, or none there.
inner set-environment -g PATH "$work/bin dir:$PATH"
inner set -g @tallix-command tallix
calculator_with $'13\r\n'
[[ $buffer == 13 ]] || fail "a command on PATH: the paste buffer holds '$buffer'"
inner set -g @tallix-command no-such-tallix
tmx_send C-b Y
wait_said 'tallix: no tallix program found; set @tallix-command'
inner set -g @tallix-command "$work/bin dir/tallix"

# A key without the prefix: F7 in the root table opens the chart.
[[ $(inner list-keys -T root F7) == *display-popup* ]] || fail "F7 is not bound in the root table"
rm -f "$paste_content"
press_and_wait F7
[[ ${keys[-1]} == a ]] || fail "F7 started tallix with TALLIX_KEYS '${keys[-1]}'"

# TPM runs each *.tmux file of the plugin's folder as a program, from run-shell, elsewhere.
inner set -g @tallix-calculator-key X
inner run-shell "cd / && $(printf '%q' "$plugin") >/dev/null 2>&1"
[[ $(inner list-keys -T prefix X) == *display-popup* ]] || fail "run as TPM runs it, the plugin bound no X"
press_and_wait C-b X
[[ ${keys[-1]} == c ]] || fail "prefix X started tallix with TALLIX_KEYS '${keys[-1]}'"

echo "PASS: the plugin hands paste.cal's value back as a paste buffer, into the pane, to the clipboard"
