# tallix on a real Linux virtual console as its controlling terminal: typed into with TIOCSTI,
# read back from /dev/vcsaN (characters and attribute bytes). The console is made 100x30 and
# painted in known colours with the cursor on row 28, so the page covers rows 4-28, columns 0-79.
# Checked: the colours sampled and the face drawn in them, every cell outside the page unchanged,
# 7+5 Enter showing 12.0000, the glyphs of the face and of the chart's pages against the console
# font's map (the ones the font lacks are listed), and Esc putting the console back byte for byte.
#   usage: linux_console.sh path/to/tallix path/to/vt_tool
set -uo pipefail
export LC_ALL=C.UTF-8
tallix=$(realpath "$1")
vt=$(realpath "$2")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; "$vt" text "$n" >&2 2>/dev/null; exit 1; }

[[ $(id -u) == 0 ]] || skip "reading and writing /dev/vcsaN needs root"
n=$("$vt" free) || skip "no free virtual console"
exec 9> "${TMPDIR:-/tmp}/tallix-e2e-tty$n.lock"
flock -n 9 || skip "tty$n is in use by another test run"
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-vt-XXXXXX")
"$vt" dump "$n" "$work/found" || skip "/dev/vcsa$n cannot be read"
size_found=$(stty -F "/dev/tty$n" size)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  stty -F "/dev/tty$n" rows "${size_found% *}" cols "${size_found#* }"
  "$vt" load "$n" "$work/found"
  rm -rf "$work"
}
trap cleanup EXIT

wait_text() {
  local i
  for ((i = 0; i < 100; i++)); do
    "$vt" text "$n" | grep -Eq -- "$1" && return 0
    sleep 0.05
  done
  return 1
}
start_tallix() {
  TERM=linux setsid sh -c "exec '$tallix' <>/dev/tty$n >&0 2>&0" &
  pid=$!
  wait_text 'Press \(c\)alculator, \(a\)scii tables or esc:' || fail "no menu prompt"
  "$vt" dump "$n" "$work/prompt"
}
type_keys() { "$vt" type "$n" "$1" || { [[ $? == 77 ]] && skip "TIOCSTI is refused"; fail "typing failed"; }; }
leave() {
  type_keys $'\e'
  for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$1: Esc did not end tallix"
  pid=
  "$vt" dump "$n" "$work/after"
  cmp "$work/prompt" "$work/after" || fail "$1: Esc did not put the console back byte for byte"
}

"$vt" paint "$n" 30 100 || fail "the console cannot be painted"
"$vt" dump "$n" "$work/painted"

start_tallix
"$vt" same "$work/painted" "$work/prompt" 28 1 > /dev/null || fail "the prompt changed more than its row"
type_keys c
wait_text 'Dec' || fail "the calculator did not open"
sleep 0.2
"$vt" dump "$n" "$work/open"
"$vt" same "$work/prompt" "$work/open" 4 25 || fail "cells outside the page changed"
# Sampled: status 70h (page 0,0), bright 1Eh (1,1), normal 17h (2,1); the lit keys 76h.
row_of() { "$vt" text "$n" | grep -n -m1 -- "$1" | cut -d: -f1; }
dec_row=$(($(row_of 'Dec') - 1))
dec_line=$("$vt" text "$n" | sed -n "$((dec_row + 1))p")
dec_prefix=${dec_line%%Dec*}
dec_column=${#dec_prefix}
[[ $("$vt" attr "$n" "$dec_column" "$dec_row") == 70 ]] || fail "the mode label is not in the sampled 70h"
[[ $("$vt" attr "$n" 49 "$dec_row") == 17 ]] || fail "the face's frame is not in the sampled 17h"
lit=0
for ((column = 49; column < 79; column++)); do
  for ((row = dec_row; row < dec_row + 14; row++)); do
    [[ $("$vt" attr "$n" "$column" "$row") == 76 ]] && { lit=1; break 2; }
  done
done
((lit)) || fail "no lit key in the derived 76h"
echo "-- the face's glyphs against the console font:"
"$vt" glyphs "$n" B0 B1 DB C4 11 FD FC FB F9 D9 B4 || fail "a glyph of the face is not the font's"
type_keys 7; type_keys +; type_keys 5; type_keys $'\r'
wait_text '12\.0000' || fail "7+5 Enter did not show 12.0000"
leave calculator

"$vt" paint "$n" 30 100 || fail "the console cannot be painted again"
start_tallix
type_keys a
wait_text 'ASCII Tables' || fail "the chart did not open"
sleep 0.2
"$vt" dump "$n" "$work/open"
"$vt" same "$work/prompt" "$work/open" 4 25 || fail "cells outside the page changed under the chart"
echo "-- the chart's frame and its 256 codes against the console font:"
"$vt" glyphs "$n" C4 B3 DA D9 C0 BF || fail "a glyph of the chart's frame is not the font's"
for ((page = 0; page < 8; page++)); do
  ((page > 0)) && { type_keys $'\e[6~'; wait_text "$(printf '%3d  %2X' $((page * 32)) $((page * 32)))" || fail "PgDn did not show page $page"; sleep 0.1; }
  "$vt" chart "$n" "$page" 4 || fail "page $page of the chart shows a wrong glyph"
done
leave chart
echo "PASS: tallix on tty$n"
