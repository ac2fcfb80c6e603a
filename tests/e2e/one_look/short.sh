# tallix on terminals of fewer rows than its page: 80x24 (most terminals' size), 80x23 (tmux in
# such a terminal) and 100x23, with the cursor on the last row and on the top row. The page's rows
# that do not fit lie beyond the top edge: the calculator's face and the chart are whole, the
# prompt is shown, and every cell outside the tool shows what the pane showed, lined up. Below
# 80x21 a line says what is needed.
#   usage: short.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/one_look_lib.sh"

tmx_start_in_work short
# Lines as wide as a pane of 100 columns, so that the cells right of the page have text too.
for ((i = 1; i <= 40; i++)); do
  printf 'line %2d %s\n' "$i" "$(printf '%s' {a..z} {A..Z} {0..9} {a..z})"
done >"$work/lines.txt"
for size in "80 24" "80 23" "100 23"; do
  read -r width rows <<<"$size"
  tmx resize-window -t e2e -x "$width" -y "$rows"
  tmx_wait_format '#{pane_width}x#{pane_height}' "${width}x$rows" 5 ||
    fail "the pane is not ${width}x$rows"
  hidden=$((25 - rows))
  for cursor in bottom top; do
    for tool in "$calculator" "$chart"; do
      what="${width}x$rows, the cursor on the $cursor row, ${tool%% *}"
      # The last run's prompt goes first, so that the wait below sees this run's.
      tmx_type_line clear
      tmx_wait_gone "$TMX_MENU_PROMPT_RE" 5 || fail "$what: the screen was not cleared"
      command="clear; "
      [[ $cursor == bottom ]] && command+="cat lines.txt; "
      tmx_type_line "$command$tallix"
      tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$what: no menu prompt"
      prompt_row=$(screen_row_of "$TMX_MENU_PROMPT_RE")
      expected_prompt=$([[ $cursor == bottom ]] && echo $((rows - 1)) || echo 0)
      [[ $prompt_row == "$expected_prompt" ]] || fail "$what: the prompt is on row $prompt_row"
      tool_opens_whole "$what" "$tool" "$hidden" "${tool%% *}"
      tmx_wait_for '^\$ *$' 5 || fail "$what: the shell's prompt did not come back"
    done
  done
done

# Below what the tools need: no tool, one line that says what is needed.
tmx resize-window -t e2e -x 80 -y 20
tmx_wait_format '#{pane_height}' 20 5 || fail "the pane is not 20 rows high"
tmx_type_line "clear; $tallix; echo STATUS=\$?"
tmx_wait_for 'STATUS=1' 5 || fail "80x20: tallix did not refuse"
tmx_screen_has '^tallix: the terminal has 80 columns and 20 rows; 80 by 21 are needed$' ||
  fail "80x20: not the line that says what is needed"
echo "PASS: the tools whole on terminals of 24 and 23 rows"
