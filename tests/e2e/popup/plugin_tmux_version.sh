#!/usr/bin/env bash
# The plugin against the tmux it is loaded into, through a stand-in tmux that logs its command
# lines: a release below 3.3 gets one message and no binding; 3.3 and a build from source bind
# both keys.
# Usage: plugin_tmux_version.sh PLUGIN
set -u
plugin=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$work/tmux" <<'FAKE'
#!/bin/sh
echo "$*" >>"$TMUX_LOG"
case "$1" in
  -V) echo "tmux $TMUX_VERSION" ;;
esac
FAKE
chmod +x "$work/tmux"

# version | bind-key lines | display-message lines
cases=(
  "3.2a|0|1"
  "2.9|0|1"
  "3.3a|2|0"
  "3.4|2|0"
  "next-3.4|2|0"
  "master|2|0"
)
for case in "${cases[@]}"; do
  IFS='|' read -r version binds messages <<<"$case"
  log=$work/log.$version
  : >"$log"
  XDG_RUNTIME_DIR=$work TMUX_LOG=$log TMUX_VERSION=$version PATH=$work:$PATH bash "$plugin" >/dev/null 2>&1
  got_binds=$(grep -c '^bind-key ' "$log")
  got_messages=$(grep -c '^display-message ' "$log")
  [ "$got_binds" -eq "$binds" ] && [ "$got_messages" -eq "$messages" ] ||
    fail "tmux $version: $got_binds bindings and $got_messages messages: $(cat "$log")"
  if [ "$messages" -gt 0 ]; then
    grep -q "needs tmux 3.3 or later; this is tmux $version" "$log" || fail "tmux $version: $(cat "$log")"
  fi
done
echo "PASS: the plugin binds its keys from tmux 3.3 on and says so below it"
