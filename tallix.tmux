#!/usr/bin/env bash
# tallix over the editor in tmux. Add to ~/.tmux.conf:
#
#   run-shell /path/to/tallix.tmux
#
# or, with TPM, `set -g @plugin ...` (TPM runs this file from the plugin's folder).
#
# Run so, it binds two keys of the prefix table: @tallix-calculator-key (default Y) opens the
# calculator, @tallix-chart-key (default @) the ASCII chart; neither is a default tmux binding,
# and both are the menu's own keys for the tools. A key given as "-n KEY" is bound in the root
# table, without the prefix. The key opens an 80x25 borderless popup over the active pane, lined
# up with the cells tallix reads its page from, with the tool's key waiting in the keyboard
# buffer (TALLIX_KEYS). A value the calculator writes to paste.cal meanwhile comes back as a tmux
# paste buffer (@tallix-paste: buffer, pane or clipboard).
#
# @tallix-command names the tallix program; by default the one built next to this file
# (build/bin/tallix), the one installed beside it ($PREFIX/share/tallix -> $PREFIX/bin/tallix),
# or tallix on PATH.
#
# A key press costs no shell before the popup: the binding is tmux commands alone. What the
# pane is reaches the popup as tmux formats in arguments that are no shell text (the popup's
# directory) or as the values of environment variables (set-environment -F), never inside a
# command line. In the popup this file runs again, as:
#   tallix.tmux popup <private folder base> <default tallix program>
# and there uses bash builtins only, apart from tallix, one tmux call afterwards and the rm of
# its scratch files.
set -u

# ---- In the popup.

# The variables the binding sets for the popup: what the pane is and the options as they stand
# at the key press.
readonly from_variable=TALLIX_TMUX_FROM command_variable=TALLIX_TMUX_COMMAND

# The first line of a value longer than this is no calculator's value; it gets a message.
readonly longest_paste=4096

# Sets `tallix` to the program that @tallix-command names (a path, or a name looked up on PATH),
# else to the default; fails when there is none.
find_named_tallix() {
  local named=$1 default=$2
  tallix=$default
  if [[ -n $named ]]; then
    tallix=
    if [[ $named == */* ]]; then
      [[ -f $named && -x $named ]] && tallix=$named
    else
      local -a folders
      local folder
      IFS=: read -ra folders <<<"${PATH-}"
      for folder in "${folders[@]}"; do
        [[ -f ${folder:-.}/$named && -x ${folder:-.}/$named ]] && tallix=${folder:-.}/$named && break
      done
    fi
  fi
  [[ -n $tallix ]]
}

# Sets `value` to paste.cal's first line without its control bytes: a second line would run
# when pasted into a shell, an escape sequence would reach the pane's program. Fails when that
# line is longer than a paste buffer should be.
read_paste_value() {
  local LC_ALL=C line=
  IFS= read -r -n $((longest_paste + 1)) line <"$1"
  ((${#line} <= longest_paste)) || return 1
  line=${line//[[:cntrl:]]/}
  # C1 controls as UTF-8 (C2 80 to C2 9F).
  value=${line//$'\xc2'[$'\x80'-$'\x9f']/}
}

# The value becomes the newest automatic buffer, the one that paste-buffer (prefix ]) pastes;
# with @tallix-paste pane it is pasted into the pane as well (bracketed when its program asked
# for that), with clipboard it goes to the terminal's clipboard too. It reaches tmux from a file,
# so that no value is too long for a command line nor read as a command's end.
bring_back_paste() {
  local file=$1 scratch=$2 pane=$3 paste=$4 client=$5 value
  if ! read_paste_value "$file"; then
    tmux display-message -c "$client" -d 4000 \
      "tallix: paste.cal's first line is longer than $longest_paste bytes; no paste buffer"
    return
  fi
  if [[ -z $value ]]; then
    tmux display-message -c "$client" -d 4000 "tallix: paste.cal is empty; no paste buffer"
    return
  fi
  printf '%s' "$value" >"$scratch" || return
  local shown=${value//#/##}
  local -a load=(load-buffer -- "$scratch") then=()
  local said="is in the paste buffer (prefix ] pastes it)"
  case $paste in
    '' | buffer) ;;
    pane)
      then=(\; paste-buffer -p -t "$pane")
      said="is pasted into the pane and in the paste buffer"
      ;;
    clipboard)
      load=(load-buffer -w -t "$client" -- "$scratch")
      said="is in the paste buffer and on the clipboard"
      ;;
    *) said="is in the paste buffer; @tallix-paste ${paste//#/##} is none of buffer, pane, clipboard" ;;
  esac
  tmux "${load[@]}" "${then[@]}" \; display-message -c "$client" -d 4000 "tallix: $shown $said"
}

# The folder that holds the popups' scratch folders, made at the plugin's load; made again when
# it went meanwhile (a cleaned /tmp). Not ours or a link: not used.
private_base_ok() {
  local base=$1
  [[ -d $base ]] || mkdir -m 700 -- "$base" 2>/dev/null
  [[ -d $base && ! -L $base && -O $base && -w $base ]]
}

rm_scratch() { rm -rf -- "$scratch" "$scratch".*; }

run_in_popup() {
  local base=$1 default=$2 from=${!from_variable-} named=${!command_variable-}
  unset "$from_variable" "$command_variable"
  local pane paste where client
  IFS=: read -r pane paste where client <<<"$from"
  local tallix
  if ! find_named_tallix "$named" "$default"; then
    tmux display-message -c "$client" -d 4000 "tallix: no tallix program found; set @tallix-command"
    return
  fi
  if ! private_base_ok "$base"; then
    tmux display-message -c "$client" -d 4000 "tallix: ${base//#/##} is no private folder of this user"
    return
  fi
  # $$ names the scratch files: no other popup running now has this shell's process id. Global,
  # for the trap that removes them at the end.
  scratch=$base/$$
  local paste_file
  trap rm_scratch EXIT
  trap 'exit 129' HUP
  trap 'exit 143' TERM
  if [[ $where == pane ]]; then
    # tallix in the pane's directory, where the popup opened; a paste.cal already there counts
    # only when written since the mark. File times step by the kernel's tick, so a paste.cal
    # written in the mark's own tick is as old as the mark, not older: it counts.
    : >"$scratch.mark" || return
    paste_file=$PWD/paste.cal
  else
    # A folder of its own: no paste.cal is left in the user's project, and a directory the user
    # cannot write to works.
    mkdir -m 700 -- "$scratch" 2>/dev/null || { rm_scratch && mkdir -m 700 -- "$scratch"; } || return
    cd -- "$scratch" || return
    paste_file=$scratch/paste.cal
  fi
  # What tallix says on its way out (a terminal it cannot use, a bad setting) would vanish
  # with the popup, so it is kept and shown.
  "$tallix" 2>"$scratch.errors"
  if [[ -f $paste_file && (! -e $scratch.mark || ! $paste_file -ot $scratch.mark) ]]; then
    bring_back_paste "$paste_file" "$scratch.value" "$pane" "$paste" "$client"
  fi
  if [[ -s $scratch.errors ]]; then
    local first
    IFS= read -r first <"$scratch.errors"
    tmux display-message -c "$client" -d 4000 "${first//#/##}"
  fi
}

if [[ ${1-} == popup ]]; then
  run_in_popup "${2:?private folder base}" "${3-}"
  exit
fi

# ---- At the plugin's load.

self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
here=${self%/*}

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

# One word for tmux's command parser: single quotes, a quote within as "'".
tmux_quote() {
  local quoted=${1//\'/\'\"\'\"\'}
  echo "'$quoted'"
}

# The program built next to this file or installed beside it, else tallix on PATH; empty when
# there is none (@tallix-command may name one later).
default_tallix() {
  local candidate
  for candidate in "$here/build/bin/tallix" "$here/../../bin/tallix"; do
    if [[ -f $candidate && -x $candidate ]]; then
      echo "$candidate"
      return
    fi
  done
  type -P tallix || true
}

# The popups' private folders go under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp.
private_base() {
  local root
  for root in "${XDG_RUNTIME_DIR-}" "${TMPDIR-}" /tmp; do
    [[ -n $root ]] || continue
    if private_base_ok "$root/tallix-tmux-$UID"; then
      echo "$root/tallix-tmux-$UID"
      return
    fi
  done
  return 1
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

# tallix reads the page from the pane's top 25 rows, or from the 25 rows that end with the
# cursor's row when the cursor is further down: the popup's top left goes on the client's cell of
# the pane's top left (the window may be scrolled, the status line above it), that many rows lower,
# moved inside the client. tmux 3.3a takes -y as the popup's bottom line (its own popup_pane_top is
# no top for a pane low in the window), so the binding gives it top + 25; the same place reaches
# tallix as TALLIX_POPUP: one place for both.
readonly status_above='#{?#{==:#{status-position},top},#{?#{==:#{status},on},1,#{?#{==:#{status},off},0,#{status}}},0}'
readonly pane_row="#{e|+|:#{e|-|:#{pane_top},#{?window_offset_y,#{window_offset_y},0}},$status_above}"
readonly page_row="#{e|+|:$pane_row,#{?#{e|>|:#{cursor_y},24},#{e|-|:#{cursor_y},24},0}}"
readonly last_row='#{e|-|:#{client_height},25}'
readonly popup_y="#{?#{e|>|:$page_row,$last_row},$last_row,$page_row}"
readonly pane_column='#{e|-|:#{pane_left},#{?window_offset_x,#{window_offset_x},0}}'
readonly last_column='#{e|-|:#{client_width},80}'
readonly popup_x="#{?#{e|>|:$pane_column,$last_column},$last_column,$pane_column}"
# The popup may cover the pane and what lies beside it (tallix draws the panes and borders the
# client shows there): only a client that cannot hold 80x25 gets the message.
readonly fits='#{&&:#{e|>=|:#{client_width},80},#{e|>=|:#{client_height},25}}'

# Binds the key an option names ("-n KEY": in the root table) to the tmux commands that open the
# popup for the tool whose key waits in TALLIX_KEYS, or to a message for a client too small. The
# popup takes the pane's directory as a format of its -d. TMUX_PANE emptied: a server started
# inside another tmux hands that one's pane id on to its popups, and tallix would read that pane
# instead of the one under the popup.
bind_tool() {
  local key=$1 tool=$2 shell_command=$3
  local -a table=()
  if [[ $key == "-n "* ]]; then
    table=(-n)
    key=${key#-n }
    key=${key#"${key%%[! ]*}"}
  fi
  local from='#{pane_id}:#{@tallix-paste}:#{@tallix-paste-dir}:#{client_name}'
  local popup="set-environment -F $from_variable '$from'"
  popup+=" ; set-environment -F $command_variable '#{@tallix-command}'"
  popup+=" ; set-environment -F TALLIX_POPUP '$popup_x,$popup_y'"
  popup+=" ; display-popup -B -E -w 80 -h 25 -x '$popup_x' -y '#{e|+|:$popup_y,25}'"
  popup+=" -d '#{pane_current_path}' -e TALLIX_KEYS=$tool -e TMUX_PANE= $(tmux_quote "$shell_command")"
  popup+=" ; set-environment -u $from_variable ; set-environment -u $command_variable"
  popup+=" ; set-environment -u TALLIX_POPUP"
  local small="display-message -d 4000 'tallix needs a window of 80x25; this one is #{client_width}x#{client_height}'"
  tmux bind-key "${table[@]}" "$key" if-shell -F "$fits" "$popup" "$small"
}

bind_tools() {
  if ! tmux_new_enough; then
    tmux display-message "tallix.tmux needs tmux 3.3 or later; this is $(tmux -V)"
    return 0
  fi
  local base
  if ! base=$(private_base); then
    tmux display-message "tallix.tmux: no private folder under \$XDG_RUNTIME_DIR, \$TMPDIR or /tmp"
    return 0
  fi
  local shell_command
  shell_command="exec $(sh_quote "$BASH") $(sh_quote "$self") popup $(sh_quote "$base")"
  shell_command+=" $(sh_quote "$(default_tallix)")"
  bind_tool "$(option @tallix-calculator-key Y)" c "$shell_command"
  bind_tool "$(option @tallix-chart-key @)" a "$shell_command"
}

bind_tools
