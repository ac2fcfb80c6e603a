# 500 characters pasted into the ASCII chart: the keys beyond the keyboard buffer's 15 wait in
# the terminal until it has room, and the chart's beep for each is cut short while keys wait
# (and rings once for the burst), so the chart works them off at once and Enter ends it soon
# after; the terminal is given back. Pasted into the calculator, no key of a paste is lost: a
# long number and a chain of 500 characters give their exact results.
#   usage: paste_flood.sh path/to/tallix
source "$(dirname "$0")/hostile_input_lib.sh"
tmx_start_in_work paste
# What tallix writes to the terminal, to count the bells in it.
tmx pipe-pane -o -t e2e "cat >> $work/output"
bells() { tr -cd '\a' < "$work/output" | wc -c; }

start_tool a 'ASCII Tables'
before=$(bells)
tmx set-buffer -b flood "$(printf 'x%.0s' {1..500})"
tmx paste-buffer -b flood -d -t e2e
# The Enter after the paste (which leaves the chart) waits its turn behind it.
tmx_send Enter
expect_ended_and_restored
rang=$(($(bells) - before))
((rang <= 40)) || fail "the paste rang the bell $rang times"

# A number longer than the keyboard buffer, and a chain of 500 characters, pasted whole.
paste_keys() {
  tmx set-buffer -b flood "$1"
  tmx paste-buffer -b flood -d -t e2e
}
start_tool c 'Dec'
paste_keys $'1111111111+2222222222\r'
tmx_wait_for '3333333333' 5 || fail "1111111111+2222222222 Enter pasted did not show 3333333333"
paste_keys "c$(printf '1+%.0s' {1..249})1"$'\r'
tmx_wait_for '250\.0000' 5 || fail "a chain of 250 ones pasted did not add up to 250"
# Ten thousand digits and then Esc, in one paste: all are worked off, and the Esc ends it.
paste_keys "$(printf '7%.0s' {1..10000})"$'\e'
expect_ended_and_restored 20
echo "PASS: pastes of 500 characters, $rang bells; no key lost; a paste of 10000 worked off"
