# A storm of random keys, control sequences (the hostile ones among them) and resizes into tallix,
# which runs as the pane's own program (no shell to type into when it ends: a sleep that reads
# nothing follows it), started again whenever it ends. Each time it ends the pane must be given
# back (normal screen, cursor shown, line editing on), and now and then it must be found waiting
# without using the processor.
#   usage: storm.sh path/to/tallix [steps]   (the test runs a short storm; 10000 steps is long)
#   STORM_SEED chooses the storm; STORM_LOG names a file that gets the bytes sent, for a replay.
source "$(dirname "$0")/hostile_input_lib.sh"
steps=${2:-300}
tmx_start_in_work storm
# What runs in the pane: tallix, then its status and the tty's line editing mode go to a file
# (the keys that follow would only echo). Outside tallix the tty's signal keys are on: the
# storm's Ctrl+C, Ctrl+\ and Ctrl+Z are ignored there.
printf '%s\n' "trap '' INT QUIT TSTP" '"$1"; status=$?' \
  'echo "$status $(stty -a | grep -o -- "-*icanon")" > "$2.new"; mv "$2.new" "$2"' \
  'stty -echo; exec sleep 100000' > "$work/run.sh"
tmx set-option -t e2e remain-on-exit on
RANDOM=${STORM_SEED:-7}

pieces=('1b' '5b' '4f' '50' '9b' '1b 5b' '1b 4f' '1b 50' '20' '2d' '3b' '3f' '3c' '31' '32' '39'
  '41' '52' '53' '5a' '7e' '75' '7f' '0d' '0a' '03' '1a' '1c' '61' '63' '2b' 'c3 a9' 'e2 82 ac'
  '1b 5c' '07' '00' 'ff')
hostile=('1b 5b 31 20 41' '1b 5b 31 2d 52' '1b 5b 2d 52' '9b 31 20 53' '1b 1b 5b 2d 52'
  '1b 5b 39 39 39 39 39 39 39 39 39 39 39 75' '1b 50 31 32'
  '1b 5b 4d 20 20 c2 9b 31 32 3b 24 30 52' '1b 5d e0 9c 9b 31 32 3b 24 30 52'
  '1b 5b 39 37 3a 36 35 3b 32 75' '1b 5b 35 37 34 34 31 3b 31 32 39 75')

pane() { tmx_pane_format "$1"; }
starts=0
start_tallix() {
  # tallix needs 80x25 to start; while it runs the window may be any size.
  tmx resize-window -t e2e -x $((80 + RANDOM % 50)) -y $((25 + RANDOM % 20))
  rm -f "$work/ended"
  tmx respawn-pane -k -t e2e "sh $work/run.sh $tallix $work/ended"
  poll_until 2 "tmx_screen_has 'or esc:'" || fail "tallix did not start (start $starts)"
  tmx_send "$([[ $((RANDOM % 2)) == 0 ]] && echo c || echo a)"
  starts=$((starts + 1))
}
ended() {
  [[ $(pane '#{pane_dead}') == 0 ]] || fail "the pane's program died (start $starts)"
  [[ -f $work/ended ]]
}
# Once tallix has ended: the pane shows the normal screen with the cursor on, and line editing.
check_given_back() {
  [[ $(cat "$work/ended") == "0 icanon" ]] ||
    fail "tallix ended with status and tty mode $(cat "$work/ended") (start $starts)"
  [[ $(pane '#{alternate_on}') == 0 ]] || fail "tallix ended on the alternate screen (start $starts)"
  [[ $(pane '#{cursor_flag}') == 1 ]] || fail "tallix ended with the cursor hidden (start $starts)"
}

start_tallix
for ((step = 0; step < steps; step++)); do
  if ended; then
    check_given_back
    start_tallix
  fi
  roll=$((RANDOM % 20))
  if ((roll == 0)); then
    tmx resize-window -t e2e -x $((60 + RANDOM % 70)) -y $((18 + RANDOM % 30))
  elif ((roll == 1)); then
    keys='1b'  # alone: a key that ends the tool, so that tallix starts again
    tmx send-keys -t e2e -H $keys
  elif ((roll <= 3)); then
    # shellcheck disable=SC2086 # the bytes are separate words
    keys=${hostile[RANDOM % ${#hostile[@]}]}
    tmx send-keys -t e2e -H $keys
  else
    keys=""
    for ((k = 0; k < 1 + RANDOM % 5; k++)); do keys+=" ${pieces[RANDOM % ${#pieces[@]}]}"; done
    # shellcheck disable=SC2086
    tmx send-keys -t e2e -H $keys
  fi
  [[ -n ${STORM_LOG:-} && $roll != 0 ]] && echo "$starts:$keys" >> "$STORM_LOG"
  pid=$(tmx_foreground_pid)
  if ((step % 100 == 99)) && [[ -n $pid && $(cat "/proc/$pid/comm" 2>/dev/null) == tallix ]]; then
    before=$(cpu_ticks "$pid")
    sleep 1  # the span over which the processor time is measured
    used=$(($(cpu_ticks "$pid") - before))
    # A core spinning for the whole second would be 100 ticks; keys still being worked off, a few.
    ((used < 70)) || fail "tallix used $used ticks of the processor in a second (step $step)"
  fi
done
tmx resize-window -t e2e -x 80 -y 25
# An Esc each round until one reaches tallix through what the storm left in its buffer.
poll_until 5 'ended || { tmx send-keys -t e2e Escape; false; }' ||
  fail "Esc did not end tallix after the storm"
check_given_back
echo "PASS: a storm of $steps steps, tallix started $starts times"
