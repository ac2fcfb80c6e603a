# Shared by the plugin's end-to-end scripts: a tmux server (the "inner" one) that loads the plugin
# and whose client runs in a pane of the test's own server (tmx, the user's terminal), and a
# stand-in tallix that notes where it ran and writes paste.cal at once. Source it after
# tmux_lib.sh; plugin_start starts both servers.
export LC_ALL=C.UTF-8

tmx_inner_setup plugin

# The plugin keeps the popups' private folders under the inner server's XDG_RUNTIME_DIR.
runtime_dir="$work/run"
mkdir -m 700 "$runtime_dir"
private_base="$runtime_dir/tallix-tmux-$UID"

# The stand-in: each run adds its directory and TALLIX_KEYS to `started` (NUL-ended, as a
# directory name may hold a newline), then writes the file `paste_content` as paste.cal when
# there is one. While it runs, the script `meanwhile` runs too when there is one: another process
# of the user's at work during the popup. As the plugin's default tallix it is started as
# `tallix --then COMMAND...`, and does what tallix does then: it runs in a private folder of its
# own and then runs the command where it started, with TALLIX_FOLDER naming the folder.
started="$work/started"
paste_content="$work/paste-content"
meanwhile="$work/meanwhile"
: >"$started"
write_stand_in() {
  mkdir -p "${1%/*}"
  cat >"$1" <<EOF
#!/bin/bash
if [[ \${1-} == --then ]]; then
  folder=\$(mktemp -d "\${XDG_RUNTIME_DIR:-\${TMPDIR:-/tmp}}/tallix-XXXXXX") || exit 1
  started_in=\$PWD
  cd "\$folder" || exit 1
fi
printf '%s\\0%s\\0' "\$PWD" "\${TALLIX_KEYS-}" >>$(printf %q "$started")
[[ -e $(printf %q "$meanwhile") ]] && bash $(printf %q "$meanwhile")
[[ -e $(printf %q "$paste_content") ]] && cat $(printf %q "$paste_content") >paste.cal
if [[ \${1-} == --then ]]; then
  cd "\$started_in" || exit 1
  shift
  TALLIX_FOLDER=\$folder exec "\$@"
fi
exit 0
EOF
  chmod +x "$1"
}

# Starts both servers; the plugin at $1 is loaded by the inner server's configuration, after the
# lines given on standard input.
plugin_start() {
  local plugin=$1
  {
    printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g escape-time 100'
    cat
    # run-shell's argument: a word for sh, with its # doubled (run-shell expands formats), in
    # single quotes for tmux's parser.
    local word="'${plugin//\'/\'\\\'\'}'"
    word=${word//#/##}
    printf "run-shell '%s'\n" "${word//\'/\'\"\'\"\'}"
  } >"$inner_conf"
  printf '%s\n' 'set -g default-terminal tmux-256color' 'set -g status off' 'set -g escape-time 0' \
    'set -g set-clipboard on' >"$TMX_CONF"
  XDG_RUNTIME_DIR=$runtime_dir env -u TMUX -u TMUX_PANE tmux -L "$inner_socket" -f "$inner_conf" \
    new-session -d -s e2e -x 100 -y 30 -c "$work" "HISTFILE= PS1='$ ' bash --norc --noprofile"
  tmx new-session -d -s e2e -x 100 -y 31 \
    "env -u TMUX -u TMUX_PANE tmux -L '$inner_socket' -f '$inner_conf' attach -t e2e"
  poll_until 5 '[[ -n $(inner list-clients -F "#{client_name}") ]]' || true
  client=$(inner list-clients -F '#{client_name}')
  [[ -n $client ]] || fail "the inner client did not attach"
  tmx_wait_for '\$' 5 || fail "the inner shell did not start"
  [[ $(inner list-keys -T prefix) == *display-popup* ]] || fail "the plugin bound no key"
}

# The shell in the inner pane changes to the directory, as a user would type it.
inner_cd() {
  local directory=$1
  # A trailing blank: tmux takes an argument that ends in ; for a command separator.
  inner send-keys -t e2e -l "cd -- $(printf %q "$directory") "
  inner send-keys -t e2e Enter
  poll_until 5 '[[ $(inner display-message -p -t e2e "#{pane_current_path}") == "$directory" ]]' ||
    fail "the pane did not change to $(printf %q "$directory")"
}

# The stand-in's runs: runs[i] its directory, keys[i] its TALLIX_KEYS.
read_runs() {
  local -a fields
  mapfile -d '' fields <"$started"
  runs=() keys=()
  local i
  for ((i = 0; i + 1 < ${#fields[@]}; i += 2)); do
    runs+=("${fields[i]}")
    keys+=("${fields[i + 1]}")
  done
}

# Presses the keys on the user's terminal; waits until the stand-in ran once more and the popup's
# scratch files are gone (the plugin is done: they go last).
press_and_wait() {
  read_runs
  local before=${#runs[@]}
  tmx_send "$@"
  poll_until 5 'read_runs; ((${#runs[@]} > before))' ||
    fail "$* did not start tallix (runs: ${#runs[@]}, pane: $(inner display-message -p -t e2e "#{pane_current_path}" | od -c | head -3))"
  poll_until 5 'no_scratch_left' ||
    fail "the popup's scratch files stay: $(ls -A "$private_base" "$runtime_dir")"
}
# Neither the plugin's scratch files nor a folder of tallix --then are left.
no_scratch_left() {
  local folder
  for folder in "$runtime_dir"/tallix-*; do
    [[ $folder == "$private_base" || ! -e $folder ]] || return 1
  done
  [[ -z $(ls -A "$private_base") ]]
}

# Whether the client's message log holds a line that matches the extended regular expression.
said() {
  local log
  log=$(inner show-messages -t "$client")
  grep -Eq -- "$1" <<<"$log"
}
wait_said() {
  local wanted=$1
  poll_until 5 'said "$wanted"' ||
    fail "no message like '$1': $(inner show-messages -t "$client" | tail -n 3)"
}
