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
# table, without the prefix. The key opens an 80x25 borderless popup (as high as the client where
# that is less) over the active pane, lined up with the cells tallix reads its page from, with the
# tool's key waiting in the keyboard buffer (TALLIX_KEYS). A value the calculator writes to paste.cal meanwhile comes back as a tmux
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
# and there uses bash builtins only, apart from tallix, one tmux call afterwards, the rm of its
# scratch files and, with @tallix-paste-dir pane, the copy of paste.cal into the pane's folder.
set -u

# ---- In the popup.

# The variables the binding sets for the popup, one for each thing it passes on, so that no value
# (an option holding a colon, say) can shift another: what the pane is and the options as they
# stand at the key press.
readonly pane_variable=TALLIX_TMUX_PANE client_variable=TALLIX_TMUX_CLIENT \
  paste_variable=TALLIX_TMUX_PASTE paste_dir_variable=TALLIX_TMUX_PASTE_DIR \
  command_variable=TALLIX_TMUX_COMMAND
readonly popup_variables="$pane_variable $client_variable $paste_variable $paste_dir_variable $command_variable"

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
  local file=$1 scratch=$2 pane=$3 paste=$4 client=$5 placed=$6 value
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
  tmux "${load[@]}" "${then[@]}" \; display-message -c "$client" -d 4000 "tallix: $shown $said$placed"
}

# @tallix-paste-dir pane: the calculator's paste.cal, written in the popup's private folder, is
# put in the pane's folder as the calculator puts it (a new file renamed over the old one, so that
# a link named paste.cal is replaced and not written through; a read-only one is kept). Only the
# private one is handed back: what another process writes in the pane's folder meanwhile is no
# value of the calculator's. Sets `placed` to what the message adds when paste.cal could not go
# there.
place_in_pane_folder() {
  local file=$1 target=$2/paste.cal temporary=
  placed=
  if [[ -d $target && ! -L $target ]]; then
    placed="; paste.cal is a directory in the pane's folder: not written"
  elif [[ -f $target && ! -L $target && ! -w $target ]]; then
    placed="; paste.cal is read-only in the pane's folder: kept"
  elif ! temporary=$(mktemp -- "$target.XXXXXX" 2>/dev/null) ||
    ! chmod -- "$(printf %o $((8#666 & ~8#$(umask))))" "$temporary" ||
    ! cat -- "$file" >"$temporary" || ! mv -fT -- "$temporary" "$target" 2>/dev/null; then
    [[ -z $temporary ]] || rm -f -- "$temporary"
    placed="; paste.cal could not be written in the pane's folder"
  fi
}

# The folder that holds the popups' scratch folders, made at the plugin's load; made again when
# it went meanwhile (a cleaned /tmp). Not ours or a link: not used.
private_base_ok() {
  local base=$1
  [[ -d $base ]] || mkdir -m 700 -- "$base" 2>/dev/null
  [[ -d $base && ! -L $base && -O $base && -w $base ]]
}

rm_scratch() { rm -rf -- "$scratch" "$scratch".*; }

# What the binding passed on, taken out of the environment so that tallix and the programs after
# it do not inherit it.
take_popup_variables() {
  pane=${!pane_variable-} client=${!client_variable-} paste=${!paste_variable-}
  where=${!paste_dir_variable-} named=${!command_variable-}
  unset $popup_variables
}

# After tallix, which ran in the folder: the calculator's paste.cal there comes back (and goes to
# the pane's folder with @tallix-paste-dir pane), and the first line of what tallix said on its
# way out (a terminal it cannot use, a bad setting), which would vanish with the popup, is shown.
hand_back() {
  local folder=$1 errors=$2 value=$3 pane_folder=$4 placed=
  if [[ -f $folder/paste.cal && ! -L $folder/paste.cal ]]; then
    [[ $where != pane ]] || place_in_pane_folder "$folder/paste.cal" "$pane_folder"
    bring_back_paste "$folder/paste.cal" "$value" "$pane" "$paste" "$client" "$placed"
  fi
  if [[ -s $errors ]]; then
    local first
    IFS= read -r first <"$errors"
    tmux display-message -c "$client" -d 4000 "${first//#/##}"
  fi
}

# The popup of @tallix-command: the named program in a scratch folder made here.
run_in_popup() {
  local base=$1 default=$2 pane client paste where named
  take_popup_variables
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
  # The popup opened in the pane's folder.
  local pane_folder=$PWD
  trap rm_scratch EXIT
  trap 'exit 129' HUP
  trap 'exit 143' TERM
  # tallix in a folder of its own: the paste.cal there is the calculator's and no one else's, no
  # paste.cal is left in the user's project unasked, and a directory the user cannot write to
  # works.
  mkdir -m 700 -- "$scratch" 2>/dev/null || { rm_scratch && mkdir -m 700 -- "$scratch"; } || return
  cd -- "$scratch" || return
  "$tallix" 2>"$scratch.errors"
  hand_back "$scratch" "$scratch.errors" "$scratch.value" "$pane_folder"
}

# The popup of the default tallix, which the binding runs straight (tallix --then): tallix made
# its private folder, ran there, kept what it said in the folder's "errors" and came back to the
# pane's folder before this ran. The folder is taken away here.
after_tallix() {
  local pane client paste where named
  take_popup_variables
  scratch=${TALLIX_FOLDER-}
  unset TALLIX_FOLDER
  # Only a folder of tallix --then's making is taken away: one named so, ours, no link.
  [[ $scratch == /*/tallix-?????? && -d $scratch && ! -L $scratch && -O $scratch ]] || return
  trap 'rm -rf -- "$scratch"' EXIT
  trap 'exit 129' HUP
  trap 'exit 143' TERM
  hand_back "$scratch" "$scratch/errors" "$scratch/value" "$PWD"
}

case ${1-} in
  popup)
    run_in_popup "${2:?private folder base}" "${3-}"
    exit
    ;;
  after)
    after_tallix
    exit
    ;;
esac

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
readonly pane_column='#{e|-|:#{pane_left},#{?window_offset_x,#{window_offset_x},0}}'
readonly last_column='#{e|-|:#{client_width},80}'
readonly popup_x="#{?#{e|>|:$pane_column,$last_column},$last_column,$pane_column}"
# The popup may cover the pane and what lies beside it (tallix draws the panes and borders the
# client shows there). It is 25 rows high where the client has them; in a shorter client (80x24,
# or 80x23 in a terminal of 80x24 with tmux's status line) it takes the window's rows, with
# tallix's page's top rows beyond its top edge. Fewer than 21 rows (or 80 columns): the message.
readonly popup_rows='#{?#{e|>=|:#{client_height},25},25,#{?#{e|<|:#{window_height},#{client_height}},#{window_height},#{client_height}}}'
readonly least_rows=21
readonly fits="#{&&:#{e|>=|:#{client_width},80},#{e|>=|:#{@tallix-popup-rows},$least_rows}}"

# Binds the key an option names ("-n KEY": in the root table) to the tmux commands that open the
# popup for the tool whose key waits in TALLIX_KEYS, or to a message for a client too small. The
# popup takes the pane's directory as a format of its -d. TMUX_PANE emptied: a server started
# inside another tmux hands that one's pane id on to its popups, and tallix would read that pane
# instead of the one under the popup.
bind_tool() {
  local key=$1 tool=$2 shell_command=$3 straight_command=$4
  local -a table=()
  if [[ $key == "-n "* ]]; then
    table=(-n)
    key=${key#-n }
    key=${key#"${key%%[! ]*}"}
  fi
  # display-popup's -h takes no format: the rows are worked out first, then the one popup of
  # that height opens (the conditions exclude each other, also once a popup has closed). The
  # places and the environment are set once, around the popups, for the binding to stay within
  # what tmux takes as one command.
  local -a commands=(set-option -gF @tallix-popup-rows "$popup_rows"
    '\;' set-option -gF @tallix-popup-x "$popup_x" '\;' set-option -gF @tallix-page-row "$page_row")
  local variable
  local -a unset=()
  local -A format=([$pane_variable]='#{pane_id}' [$client_variable]='#{client_name}'
    [$paste_variable]='#{@tallix-paste}' [$paste_dir_variable]='#{@tallix-paste-dir}'
    [$command_variable]='#{@tallix-command}')
  for variable in $popup_variables; do
    commands+=('\;' set-environment -F "$variable" "${format[$variable]}")
    unset+=('\;' set-environment -u "$variable")
  done
  local rows top open popup
  for ((rows = least_rows; rows <= 25; rows++)); do
    # tmux 3.3a takes -y as the popup's bottom line; tallix gets its top as TALLIX_POPUP.
    top="#{?#{e|>|:#{@tallix-page-row},#{e|-|:#{client_height},$rows}},#{e|-|:#{client_height},$rows},#{@tallix-page-row}}"
    open="display-popup -B -E -w 80 -h $rows -x '#{@tallix-popup-x}' -y '#{e|+|:$top,$rows}'"
    open+=" -d '#{pane_current_path}' -e TALLIX_KEYS=$tool -e TMUX_PANE="
    popup="set-environment -F TALLIX_POPUP '#{@tallix-popup-x},$top' ; "
    if [[ -n $straight_command ]]; then
      # The default tallix starts straight from the key, one process start and no shell before
      # it; a program that @tallix-command names goes through this file in the popup.
      popup+="if-shell -F '#{@tallix-command}' $(tmux_quote "$open $(tmux_quote "$shell_command")")"
      popup+=" $(tmux_quote "$open $(tmux_quote "$straight_command")")"
    else
      popup+="$open $(tmux_quote "$shell_command")"
    fi
    popup+=" ; set-environment -u TALLIX_POPUP"
    commands+=('\;' if-shell -F "#{&&:$fits,#{==:#{@tallix-popup-rows},$rows}}" "$popup")
  done
  commands+=("${unset[@]}")
  local small="display-message -d 4000 'tallix needs a window of 80x$least_rows; this one is #{client_width}x#{@tallix-popup-rows}'"
  commands+=('\;' if-shell -F "#{?$fits,0,1}" "$small")
  tmux bind-key "${table[@]}" "$key" "${commands[@]}"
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
  local shell_command default straight_command=
  default=$(default_tallix)
  shell_command="exec $(sh_quote "$BASH") $(sh_quote "$self") popup $(sh_quote "$base")"
  shell_command+=" $(sh_quote "$default")"
  if [[ -n $default ]]; then
    straight_command="exec $(sh_quote "$default") --then $(sh_quote "$BASH") $(sh_quote "$self") after"
  fi
  bind_tool "$(option @tallix-calculator-key Y)" c "$shell_command" "$straight_command"
  bind_tool "$(option @tallix-chart-key @)" a "$shell_command" "$straight_command"
}

bind_tools
