# tallix --resident in a real xterm of 80x24 on a virtual display, once in xterm's own black on
# white and once with -bg black: screenshots before, during and after the calculator, compared
# pixel for pixel. While the face is up every pixel outside it is as before; after Esc the whole
# window is as before; and the face is the same picture, pixel for pixel, on both backgrounds (in
# the PC's colours, none of the terminal's). Skipped where Xvfb, xterm or the tools are missing.
#   usage: xterm.sh path/to/tallix
tallix=$(realpath "$1")
# poll_until (and the skip without tmux, which the test set always has).
source "$(dirname "$0")/../tmux_lib.sh"
for tool in Xvfb xterm xdotool import convert compare identify fc-list; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
fonts=$(fc-list : family)
[[ $fonts == *'DejaVu Sans Mono'* ]] || { echo "no DejaVu Sans Mono font: skipped"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-xterm-XXXXXX")
pids=()
clean_up() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap clean_up EXIT
# KEEP_SHOTS=folder keeps the pictures of a failed run there.
fail() { echo "FAIL: $*" >&2; [[ -n ${KEEP_SHOTS-} ]] && cp "$work"/*.png "$KEEP_SHOTS"/; exit 1; }

# A display of its own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
pids+=($!)
poll_until 10 '[[ -s $work/display ]]' || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

# The window's picture (xterm's cursor does not blink by default).
shot() { import -window "$wid" "$1"; }
# How many pixels differ between two pictures (an optional region WxH+X+Y of both).
differing() {
  local a=$1 b=$2 region=${3-}
  if [[ -n $region ]]; then
    convert "$a" -crop "$region" +repage "$work/a.png"
    convert "$b" -crop "$region" +repage "$work/b.png"
    a=$work/a.png b=$work/b.png
  fi
  compare -metric AE "$a" "$b" /dev/null 2>&1 || true
}
# Pictures of the window until three in a row are the same and unlike $2 (the drawing is done);
# $3 says what did not come.
settled_shot() {
  local out=$1 unlike=$2 awaited=$3
  poll_until 10 'shot "$work/s1.png"; shot "$work/s2.png"; shot "$work/s3.png"
    [[ $(differing "$work/s1.png" "$work/s2.png") == 0 ]] &&
      [[ $(differing "$work/s2.png" "$work/s3.png") == 0 ]] &&
      { [[ -z $unlike ]] || [[ $(differing "$work/s2.png" "$unlike") != 0 ]]; }' ||
    fail "$look: $awaited"
  mv "$work/s2.png" "$out"
}
# The picture with the face's cells and the cursor's painted over.
outside_face() {
  convert "$1" -fill magenta -draw "rectangle $face_box" -draw "rectangle $cursor_box" "$2"
}

for look in light dark; do
  colours=()
  [[ $look == dark ]] && colours=(-bg black -fg grey)
  rm -f "$work/ready"
  xterm "${colours[@]}" -fa 'DejaVu Sans Mono' -fs 11 -geometry 80x24 +sb -e \
    env -u TMUX -u TMUX_PANE PS1='> ' "$tallix" --resident bash --norc --noprofile &
  xterm_pid=$!
  pids+=("$xterm_pid")
  wid=$(xdotool search --sync --pid "$xterm_pid" | head -1)
  [[ -n $wid ]] || fail "$look: no xterm window"
  xdotool windowfocus --sync "$wid"
  shot "$work/size.png"
  WIDTH=$(identify -format %w "$work/size.png") HEIGHT=$(identify -format %h "$work/size.png")
  # The cells lie inside xterm's border, as wide on every side.
  cell_width=$((WIDTH / 80)) cell_height=$((HEIGHT / 24))
  border=$(((WIDTH - 80 * cell_width) / 2))
  # x0,y0 x1,y1 of the cells from column $1 row $2 to column $3 row $4 (inclusive); beside the
  # last column, xterm's border too, which it paints in that cell's background.
  cells_box() {
    local x1=$((border + ($3 + 1) * cell_width - 1))
    (($3 == 79)) && x1=$WIDTH
    echo "$((border + $1 * cell_width)),$((border + $2 * cell_height))" \
      "$x1,$((border + ($4 + 1) * cell_height - 1))"
  }
  # The face: columns 48-79 of the page's rows 4-20, the terminal's rows 3-19; and the cursor's
  # cell after the prompt, shown until the tool hides it.
  face_box=$(cells_box 48 3 79 19)
  cursor_box=$(cells_box 44 12 44 12)
  face_region="$((32 * cell_width))x$((17 * cell_height))+$((border + 48 * cell_width))+$((border + 3 * cell_height))"
  # Text under the face and around it, the cursor in the middle of the window.
  xdotool type --delay 5 "clear; for i in \$(seq 12); do echo \"line \$i, text under the face and around it to the right edge ..\"; done; touch $work/ready"
  xdotool key Return
  poll_until 10 '[[ -e $work/ready ]]' || fail "$look: the shell did not run the line"
  settled_shot "$work/$look-before.png" "" "the text did not settle"
  xdotool key F12
  settled_shot "$work/$look-prompt.png" "$work/$look-before.png" "F12 brought no prompt"
  xdotool key c
  settled_shot "$work/$look-during.png" "$work/$look-prompt.png" "c brought no calculator"
  outside_face "$work/$look-prompt.png" "$work/prompt-outside.png"
  outside_face "$work/$look-during.png" "$work/during-outside.png"
  [[ $(differing "$work/prompt-outside.png" "$work/during-outside.png") == 0 ]] ||
    fail "$look: pixels outside the face changed when it came up"
  convert "$work/$look-during.png" -crop "$face_region" +repage "$work/$look-face.png"
  xdotool key Escape
  settled_shot "$work/$look-after.png" "$work/$look-during.png" "Esc did not leave"
  [[ $(differing "$work/$look-before.png" "$work/$look-after.png") == 0 ]] ||
    fail "$look: the window is not as it was after Esc"
  xdotool type --delay 5 "exit"
  xdotool key Return
  wait "$xterm_pid" 2>/dev/null || true
done
[[ $(differing "$work/light-face.png" "$work/dark-face.png") == 0 ]] ||
  fail "the face is not the same picture on a light and a dark xterm"
# And it is a picture: the face is no blank.
colours=$(convert "$work/light-face.png" -unique-colors txt:- | grep -c '#')
((colours > 2)) || fail "the face has $colours colours"
echo "PASS: the calculator is one picture in a light and a dark xterm, and the window as it was"
