# Shared by the end-to-end scripts (tmux_lib.sh sources it; so does the Linux console's test,
# which needs no tmux). Plain bash.

# Every wait of the end-to-end tests: runs a condition (a command line, evaluated as it stands)
# every 50 ms until it holds, and fails when it still does not after the timeout in whole
# seconds. A test never sleeps for a result it can poll for. The condition sees the caller's
# variables (bash's locals are dynamic): name them in it, not as $1.
#   poll_until 5 '[[ -s $work/paste.cal ]]'
poll_until() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 20; i++)); do
    eval "$*" && return 0
    sleep 0.05
  done
  return 1
}
