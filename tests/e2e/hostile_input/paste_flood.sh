# 500 characters pasted into the ASCII chart: the keyboard buffer takes 15 of them and drops the
# rest (the BIOS's beep, once for the burst), so the chart works them off at once instead of
# beeping for each, and Enter ends it soon after; the terminal is given back.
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
# An Enter (which leaves the chart) typed into the full buffer is dropped like the pasted keys:
# Enter again, one every 100 ms, until one fits. One too many goes to the shell, where it does
# no harm.
poll_until 5 "tmx_screen_has 'STATUS=' || { tmx_send Enter; sleep 0.05; false; }" || true
expect_ended_and_restored
rang=$(($(bells) - before))
((rang <= 40)) || fail "the paste rang the bell $rang times"
echo "PASS: a paste of 500 characters, $rang bells"
