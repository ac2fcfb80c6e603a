# Sequences that no key sends (a CSI with an intermediate byte, an overlong number, an 8-bit CSI
# hidden behind a mouse report or a string) are no keys:
# tallix neither crashes nor takes anything from them, and the keys after them still count.
# A resize that comes while the decoder waits for the rest of a sequence (after a lone Esc, or
# inside an unfinished DCS) does not keep it waiting: the Esc counts, and no core spins. A flood
# of Escs is Esc keys.
#   usage: hostile_keys.sh path/to/tallix
source "$(dirname "$0")/hostile_input_lib.sh"
tmx_start_in_work hostile

start_tool c 'Dec'
hostile=('1b 5b 31 20 41' '1b 5b 31 2d 52' '1b 5b 2d 52' '1b 5b 3f 31 20 5a' '9b 31 20 53'
  '1b 1b 5b 2d 52' '1b 5b 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 39 75'
  # An 8-bit CSI after a lead byte that a mouse report, or a string's end, has taken.
  '1b 5b 4d 20 20 c2 9b 31 32 3b 24 30 52' '1b 5d e0 9c 9b 31 32 3b 24 30 52')
digits=''
for ((i = 0; i < ${#hostile[@]}; i++)); do
  # shellcheck disable=SC2086 # the bytes are separate words
  tmx_send -H ${hostile[i]}
  digit=$(((i + 1) % 10))
  tmx_send "$digit"
  digits+=$digit
  tmx_wait_for "${digits}█▒" 5 || fail "the key after sequence $i (${hostile[i]}) did not come"
done
tmx_send Escape
expect_ended_and_restored

# A lone Esc, and in the same tmux command a resize: it comes within the Esc's short wait.
start_tool c 'Dec'
tmx send-keys -t e2e -H 1b \; resize-window -t e2e -x 100 -y 30
expect_ended_and_restored 2

# The start of a DCS string that never ends, then a resize: tallix waits for keys without using
# the processor, and Esc still ends it.
tmx resize-window -t e2e -x 80 -y 25
start_tool c 'Dec'
pid=$(tmx_foreground_pid)
tmx send-keys -t e2e -H 1b 50 31 32 \; resize-window -t e2e -x 90 -y 28
tmx_wait_for 'Dec' 5 || fail "the calculator is gone after the resize"
before=$(cpu_ticks "$pid")
sleep 1  # the span over which the processor time is measured
used=$(($(cpu_ticks "$pid") - before))
((used < 20)) || fail "tallix used $used ticks of the processor in a second of waiting"
tmx_send Escape
expect_ended_and_restored

# A flood of Esc bytes, a tmux command (some milliseconds) apart, then O: the decoder's buffer
# does not overrun (the sanitized build runs this too), and the Escs end the calculator as Esc
# keys. What comes after tallix's end goes to the shell (Ctrl+C clears its line), so this comes
# last.
start_tool c 'Dec'
for ((i = 0; i < 200; i++)); do tmx_send -H 1b; done
tmx_send O
tmx_wait_for 'STATUS=0' 5 || fail "the Esc flood did not end tallix"
tmx_send C-c
expect_ended_and_restored
echo "PASS: hostile keys and resizes"
