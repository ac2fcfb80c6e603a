# tallix on a real Linux console: QEMU boots Debian's kernel in VGA text mode (guest_lib.sh), tallix
# runs on tty1, keys come through the emulated keyboard, the screen comes back from /dev/vcsa1
# (characters and attribute bytes) and as a picture. Two boots: an 80x25 console, and an 80x50
# one (vga=0x0F01) over whose lower rows the page sits. Each console is painted in known colours
# with the cursor on its second last row. Checked:
#  - the menu's prompt changes its row alone; the calculator's face in the colours sampled, its
#    glyphs the console font's, 1 2 * 1 2 Enter showing 144.0000, and Esc putting every cell and
#    attribute back (vcsa before == after), in the picture too (the lit keys' brown comes and goes);
#  - every key is a key: Ctrl+C in Hex enters C; in the chart Ctrl+C, Ctrl+Z, Ctrl+\ and Alt+1
#    change nothing and end nothing; at the menu Ctrl+C ends tallix normally;
#  - the chart's frame and its 256 codes against the console font, F1's names of the control
#    codes on page 0 and back;
#  - on 80x50 the calculator and the chart again, every cell outside the page unchanged;
#  - TALLIX_MACHINE=mono (on both consoles) draws its face without a hue, every cell beside the face
#    keeps its character and colours while it is up, and Esc puts the console back.
# Skipped only where QEMU is not installed. The kernel is fetched once into a cache folder; when it
# cannot be had the test fails.
#   usage: linux_console.sh path/to/tallix path/to/vt_tool
set -uo pipefail
export LC_ALL=C.UTF-8
tallix=$(realpath "$1")
vt=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/guest_lib.sh"

skip() { echo "SKIP: $*"; exit 77; }
command -v qemu-system-x86_64 > /dev/null || skip "QEMU is not installed (qemu-system-x86)"
for tool in busybox cpio; do
  command -v "$tool" > /dev/null ||
    { echo "FAIL: no $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-console-XXXXXX")
cleanup() { guest_stop; rm -rf "$work"; }
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${GUEST_PID:-} ]]; then
    echo "---- tty1 ----" >&2
    guest_run 'vt_tool text 1' >&2
  fi
  exit 1
}

# A command line in the guest that must succeed; its output is printed.
g() { guest_run "$1" || fail "${2:-in the guest: $1}"; }
screen_has() {
  local screen
  screen=$(guest_run 'vt_tool text 1')
  grep -Eq -- "$1" <<< "$screen"
}
wait_screen() {
  local wanted=$1
  poll_until 10 'screen_has "$wanted"'
}
# Whether tty1 shows what a dump in the guest holds, every cell's character and attribute (the
# cursor aside; with "seen", a blank's foreground aside); tty1 as it is stays in the dump "now".
screen_is() { guest_run "vt_tool dump 1 now && vt_tool same $1 now 0 0 ${2:-}" > /dev/null; }
# Waits until tty1 looks as the dump: as a person sees it (tallix repaints only what shows).
wait_screen_is() {
  local dump=$1
  poll_until 10 'screen_is "$dump" seen' && return 0
  guest_run "vt_tool same $dump now 0 0 seen" >&2
  return 1
}
tallix_ended() { guest_run 'test -s /tmp/tty1.status' > /dev/null; }

prompt_re='Press \(c\)alculator, \(a\)scii tables or esc:'
# Starts tallix (with the words before it, e.g. env X=Y) on the painted console; the console as
# the menu shows it is saved as "prompt".
start_tallix() {
  g "vt_tool paint 1 $rows 80 && vt_tool dump 1 painted"
  g "tty1 $* tallix"
  wait_screen "$prompt_re" || fail "no menu prompt"
  g 'vt_tool dump 1 prompt'
  g "vt_tool same painted prompt $((rows - 2)) 1" "the prompt changed more than its row" > /dev/null
}
# Esc ends tallix with status 0 and puts back every cell and attribute that the menu showed.
leave() {
  guest_key esc
  poll_until 10 tallix_ended || fail "$1: Esc did not end tallix"
  [[ $(guest_run 'cat /tmp/tty1.status') == 0 ]] || fail "$1: tallix did not end with status 0"
  screen_is prompt || {
    guest_run 'vt_tool same prompt now 0 0' >&2
    fail "$1: Esc did not put the console back cell for cell"
  }
  # tallix ends its prompt's line, so that what the shell prints next starts a line of its own.
  [[ $(guest_run 'od -A n -t u1 -j 2 -N 2 now' | tr -s ' ') == " 0 $((rows - 1))" ]] ||
    fail "$1: the cursor is not at the start of the line after the prompt"
}

row_of() { guest_run 'vt_tool text 1' | grep -n -m1 -- "$1" | cut -d: -f1; }
# The face in the sampled colours: status 70h (the page's cell 0,0), its frame in normal 17h
# (cell 2,1), and a key lit in 76h, derived from them.
face_in_sampled_colours() {
  local line dec_row prefix attrs
  dec_row=$(($(row_of 'Dec') - 1)) || return 1
  line=$(guest_run 'vt_tool text 1' | sed -n "$((dec_row + 1))p")
  prefix=${line%%Dec*}
  attrs=$(guest_run "vt_tool attr 1 ${#prefix} $dec_row; vt_tool attr 1 49 $dec_row")
  [[ $attrs == $'70\n17' ]] && (($(guest_run 'vt_tool count 1 76') > 0))
}
# The lit keys' brown (colour 6) in the picture: the VGA palette's 6-bit 2Ah and 15h come out
# as A8h and 57h. Nothing of the painted console is brown.
brown_pixels() {
  guest_picture "$work/$1.ppm" || fail "no picture of the console"
  "$vt" pixels "$work/$1.ppm" A85700
}

# On a console larger than the page, every cell beside it as the menu left it.
outside_page_unchanged() {
  ((rows > 25)) || return 0
  g "vt_tool same prompt $1 $page_top 25" "cells outside the page changed $2" > /dev/null
}

calculator_in_colour() {
  start_tallix
  guest_key c
  wait_screen 'Dec' || fail "the calculator did not open"
  poll_until 10 face_in_sampled_colours || fail "the face is not in the sampled colours"
  (($(brown_pixels open) > 0)) || fail "the picture shows no lit key"
  echo "-- the face's glyphs against the console font:"
  g 'vt_tool glyphs 1 B0 B1 DB C4 11 FD FC FB F9 D9 B4' "a glyph of the face is not the font's"
  guest_key 1 2 shift-8 1 2 ret
  wait_screen '144\.0000' || fail "1 2 * 1 2 Enter did not show 144.0000"
  g 'vt_tool dump 1 open'
  outside_page_unchanged open "under the calculator"
  leave calculator
  (($(brown_pixels closed) == 0)) || fail "the picture still shows the lit keys after Esc"
}

hex_takes_ctrl_keys() {
  start_tallix
  guest_key c
  wait_screen 'Dec' || fail "the calculator did not open"
  guest_key spc
  wait_screen 'Hex' || fail "Space did not turn to Hex"
  guest_key 1 ctrl-c ctrl-a
  wait_screen '1CA' || fail "Ctrl+C and Ctrl+A in Hex did not enter C and A"
  leave "the calculator in Hex"
}

chart_pages() {
  start_tallix
  guest_key a
  wait_screen 'ASCII Tables' || fail "the chart did not open"
  echo "-- the chart's frame and its 256 codes against the console font:"
  poll_until 10 'guest_run "vt_tool chart 1 0 $page_top" > /dev/null' || fail "page 0 is not drawn"
  g 'vt_tool glyphs 1 C4 B3 DA D9 C0 BF' "a glyph of the chart's frame is not the font's"
  g 'vt_tool dump 1 page0'
  outside_page_unchanged page0 "under the chart"
  guest_key f1
  wait_screen ' 0 +0 NUL +│ +16 +10 DLE' || fail "F1 did not show the control codes' names"
  screen_has ' 15 +F SI +│ +31 +1F US' || fail "F1's names end wrong"
  guest_key f1
  wait_screen_is page0 || fail "a second F1 did not show page 0's characters again"
  local page
  for ((page = 1; page < 8; page++)); do
    guest_key pgdn
    wait_screen "$(printf '%3d  %2X' $((page * 32)) $((page * 32)))" ||
      fail "PgDn did not show page $page"
    g "vt_tool chart 1 $page $page_top" "page $page of the chart shows a wrong glyph"
    ((page == 1)) && g 'vt_tool dump 1 page1'
  done
  # Back on page 0, the keys that a terminal would take for signals or for Esc: each is a key
  # that the chart beeps at. PgDn after them must come to page 1 as it did: none ended tallix,
  # stopped it, or moved the chart.
  guest_key f1 f1
  wait_screen_is page0 || fail "F1 twice did not come back to page 0"
  guest_key ctrl-c ctrl-z ctrl-backslash alt-1 pgdn
  wait_screen_is page1 || fail "Ctrl+C, Ctrl+Z, Ctrl+\\ or Alt+1 changed the chart or ended tallix"
  leave chart
}

menu_ctrl_c() {
  start_tallix
  guest_key ctrl-c
  poll_until 10 tallix_ended || fail "Ctrl+C at the menu did not end tallix"
  [[ $(guest_run 'cat /tmp/tty1.status') == 0 ]] ||
    fail "Ctrl+C at the menu ended tallix as a signal"
}

mono_machine() {
  start_tallix env TALLIX_MACHINE=mono
  guest_key c
  wait_screen 'Dec' || fail "the calculator did not open on the monochrome machine"
  # The face (page rows 4-20, columns 49-78) in the adapter's own looks; on 80x50 the rows above
  # the page in their colours.
  poll_until 10 '(($(guest_run "vt_tool hues 1 $((page_top + 4)) 17 49 30") == 0))' ||
    fail "the monochrome face shows a hue"
  ((rows == 25)) || (($(guest_run "vt_tool hues 1 0 $page_top") > 0)) ||
    fail "the rows above the page lost their colours"
  guest_key 7 shift-equal 5 ret
  wait_screen '12\.0000' || fail "7 + 5 Enter did not show 12.0000 on the monochrome machine"
  # The cells the tool does not write keep the console's own colours: every cell beside the face
  # (columns 48-79 with its margins), character and attribute, as the menu showed it; the prompt's
  # blanks too, which the console drew in its own look.
  g 'vt_tool dump 1 open'
  guest_run "vt_tool same prompt open $((page_top + 4)) 17 48 32" > "$work/beside" ||
    { cat "$work/beside" >&2; fail "cells beside the monochrome face changed"; }
  leave "the monochrome calculator"
}

boot() {
  guest_boot "$work" "$tallix" "$vt" "$@" ||
    { cat "$GUEST_DIR/qemu.log" "$GUEST_DIR/serial.log" >&2 2> /dev/null; fail "the guest did not boot"; }
  read -r rows columns <<< "$(guest_run 'stty -F /dev/tty1 size')"
  page_top=$((rows - 2 - 24 > 0 ? rows - 2 - 24 : 0))
  echo "-- a console of $rows rows and $columns columns"
}

boot
((rows == 25 && columns == 80)) || fail "the console is not 80x25"
calculator_in_colour
hex_takes_ctrl_keys
chart_pages
menu_ctrl_c
mono_machine
guest_stop

boot vga=0x0F01
((rows == 50 && columns == 80)) || fail "vga=0x0F01 did not give an 80x50 console"
calculator_in_colour
chart_pages
mono_machine
echo "PASS: tallix on the Linux console"
