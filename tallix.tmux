#!/usr/bin/env bash
# tallix over the editor in tmux. Add to ~/.tmux.conf:
#
#   run-shell /path/to/tallix.tmux
#
# Run so, it binds two keys of the prefix table: @tallix-calculator-key (default Y) opens the
# calculator, @tallix-chart-key (default @) the ASCII chart; neither is a default tmux binding,
# and both are the menu's own keys for the tools. The key opens an 80x25 borderless popup over
# the active pane, lined up with the cells tallix reads its page from, with the tool's key
# waiting in the keyboard buffer (TALLIX_KEYS) and the pane's directory as the current one. A
# value the calculator writes to paste.cal meanwhile comes back as a tmux paste buffer.
#
# @tallix-command names the tallix program; by default the one built next to this file
# (build/bin/tallix), the one installed beside it ($PREFIX/share/tallix -> $PREFIX/bin/tallix),
# or tallix on PATH.
#
# The bindings run this file again as:
#   tallix.tmux open <tool key> <client> <pane> <width> <height> <directory> [<tallix command>]
set -u

self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
here=${self%/*}

# tallix reads the page from the pane's top 25 rows, or from the 25 rows that end with the
# cursor's row when the cursor is further down: the popup's top goes on the pane's top
# (popup_pane_top), that many rows lower.
readonly popup_x='#{popup_pane_left}'
readonly popup_y='#{e|+|:#{popup_pane_top},#{?#{e|>|:#{cursor_y},24},#{e|-|:#{cursor_y},24},0}}'

option() {
  local value
  value=$(tmux show-option -gqv "$1")
  echo "${value:-$2}"
}

# One word for /bin/sh.
sh_quote() {
  local quoted=${1//\'/\'\\\'\'}
  echo "'$quoted'"
}

# Text that tmux expands as a format comes out as it stands.
format_escape() {
  echo "${1//#/##}"
}

message() {
  tmux display-message -c "$1" -d 4000 "$(format_escape "$2")"
}

# The program that @tallix-command names, else the one next to this file or installed beside it,
# else tallix on PATH.
find_tallix() {
  local named=$1
  if [[ -n $named ]]; then
    command -v -- "$named"
    return
  fi
  local candidate
  for candidate in "$here/build/bin/tallix" "$here/../../bin/tallix"; do
    if [[ -f $candidate && -x $candidate ]]; then
      echo "$candidate"
      return 0
    fi
  done
  command -v tallix
}

# What tells one paste.cal from another: its inode, size and time of change (in nanoseconds).
# A popup lasts far longer than the clock's step, so a value written during it shows.
paste_signature() {
  stat -c '%i %s %z' -- "$1" 2>/dev/null || true
}

# The written value, without its CR LF, becomes the newest automatic buffer, the one that
# paste-buffer (prefix ]) pastes.
bring_back_paste() {
  local client=$1 file=$2 value
  value=$(<"$file") || return
  value=${value%$'\r'}
  if [[ -z $value ]]; then
    message "$client" "tallix: paste.cal is empty; no paste buffer"
    return
  fi
  tmux set-buffer -- "$value"
  message "$client" "tallix: $value is in the paste buffer (prefix ] pastes it)"
}

# The binding hands over what the pane is, so that the popup opens with one tmux command.
open_popup() {
  local tool=$1 client=$2 pane=$3 width=$4 height=$5 directory=$6 named=$7
  if ((width < 80 || height < 25)); then
    message "$client" "tallix needs a pane of 80x25; this one is ${width}x${height}"
    return
  fi
  local tallix
  if ! tallix=$(find_tallix "$named"); then
    message "$client" "tallix: no tallix program found; set @tallix-command"
    return
  fi
  local errors before
  errors=$(mktemp "${TMPDIR:-/tmp}/tallix-popup.XXXXXX") || return
  before=$(paste_signature "$directory/paste.cal")
  # TMUX_PANE emptied: a server started inside another tmux hands that one's pane id on to its
  # popups, and tallix would read that pane instead of the one under the popup.
  # -E: the popup goes when tallix ends. What tallix says on its way out (a terminal it cannot
  # use, a bad setting) would vanish with it, so it is kept and shown.
  tmux display-popup -c "$client" -t "$pane" -B -E -w 80 -h 25 -x "$popup_x" -y "$popup_y" \
    -d "$(format_escape "$directory")" -e "TALLIX_KEYS=$tool" -e TMUX_PANE= \
    "exec $(sh_quote "$tallix") 2>$(sh_quote "$errors")"
  local after
  after=$(paste_signature "$directory/paste.cal")
  [[ -n $after && $after != "$before" ]] && bring_back_paste "$client" "$directory/paste.cal"
  if [[ -s $errors ]]; then
    local first
    IFS= read -r first <"$errors"
    message "$client" "$first"
  fi
  rm -f -- "$errors"
}

# The popup's -B and -e and its popup_pane_* places came with tmux 3.3. A release number below
# it gets a message instead of bindings that fail at every press; a build from source ("next-3.4",
# "master") is taken as new enough.
tmux_new_enough() {
  local version
  version=$(tmux -V) || return 1
  version=${version#tmux }
  [[ $version =~ ^([0-9]+)\.([0-9]+) ]] || return 0
  ((BASH_REMATCH[1] > 3 || (BASH_REMATCH[1] == 3 && BASH_REMATCH[2] >= 3)))
}

bind_tools() {
  if ! tmux_new_enough; then
    tmux display-message "tallix.tmux needs tmux 3.3 or later; this is $(tmux -V)"
    return 0
  fi
  local calculator chart command
  calculator=$(option @tallix-calculator-key Y)
  chart=$(option @tallix-chart-key @)
  command="$(format_escape "$(sh_quote "$self")") open"
  local pane="'#{client_name}' '#{pane_id}' #{pane_width} #{pane_height}"
  pane+=" #{q:pane_current_path} #{?@tallix-command,#{q:@tallix-command},''}"
  # -b: the popup takes its keys through the client's command queue, which must not wait.
  tmux bind-key "$calculator" run-shell -b "$command c $pane"
  tmux bind-key "$chart" run-shell -b "$command a $pane"
}

case "${1:-}" in
  open) open_popup "${2:?tool key}" "${3:?client}" "${4:?pane}" "${5:?width}" "${6:?height}" \
    "${7:?directory}" "${8-}" ;;
  *) bind_tools ;;
esac
