#!/usr/bin/env bash
# Runs a command (the test runs) with a scratch folder of its own as TMPDIR and as tmux's socket
# folder, then checks that the command left nothing there: no tmux socket, no scratch folder, no
# file. What is left is listed and the run fails; the folder goes either way.
#   leave-nothing.sh COMMAND [ARG...]
set -u
scratch=$(mktemp -d "${TMPDIR:-/tmp}/suite-run-XXXXXX") || exit 1
TMPDIR=$scratch TMUX_TMPDIR=$scratch "$@"
status=$?

# tmux makes its own folder tmux-UID for the sockets; an empty one is tmux's, not a leftover.
rmdir "$scratch"/tmux-* 2>/dev/null
left=$(find "$scratch" -mindepth 1 -maxdepth 2 2>/dev/null | sed "s|^$scratch/||" | head -n 20)
rm -rf "$scratch"
if [ -n "$left" ]; then
  echo "FAIL: the tests left these behind in their scratch folder:" >&2
  printf '%s\n' "$left" | sed 's/^/  /' >&2
  [ "$status" -ne 0 ] || status=1
else
  echo "the tests left no tmux socket and no scratch file behind"
fi
exit "$status"
