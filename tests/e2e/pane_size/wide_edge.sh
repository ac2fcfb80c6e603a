#!/bin/bash
# tallix in a 120x30 pane whose rows above and below the calculator's face hold wide characters
# across the page's right edge (日本語 in a blue background, 本 on columns 79 and 80): while the
# calculator is up every cell outside the face shows what it showed, 本 whole on both columns.
#   usage: wide_edge.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/pane_lib.sh"
TMX_WIDTH=120 TMX_HEIGHT=30 tmx_start_in_work pane
# Rows 0-3 and 21-23: the wide characters across the edge; rows 4-20, under the face's rows, in a
# colour of their own. The prompt comes on row 24: the page is rows 0-24.
cat >"$work/fill.sh" <<'FILL'
for ((row = 0; row < 24; row++)); do
  if ((row < 4 || row > 20)); then
    printf '%-77s\033[44;33m日本語\033[0m %s\n' "row $row" "after it"
  else
    printf '\033[32m%-100s\033[0m\n' "row $row under the face"
  fi
done
FILL
tmx_type_line "clear; bash fill.sh; $tallix"
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
tmx_screen | sed -n 25p | grep -Eq "^$TMX_MENU_PROMPT_RE" || fail "the prompt is not on row 24"
capture "$work/before"
tmx_send c
calculator_leaves_alone "$work/before" 0 0 "wide characters across the edge"
echo "PASS: wide characters across the page's right edge"
