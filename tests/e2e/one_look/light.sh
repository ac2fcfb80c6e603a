# tallix on a terminal whose default colours are light (tmux's window-style: black on white): the
# calculator's face and the chart are in the PC's colours in every cell, over text and over
# blanks alike, and every cell around them shows what the pane showed. Outside tmux (a blank page
# seed) the cells the tool did not draw keep the terminal's own look.
#   usage: light.sh path/to/tallix path/to/pane_cells
source "$(dirname "$0")/one_look_lib.sh"

tmx_start_in_work light
tmx set -g window-style 'bg=white,fg=black'
# Text in the default colours under the whole of both tools, as an editor's plain text is.
for ((row = 1; row <= 22; row++)); do
  printf 'line %2d: plain text in the terminal'"'"'s own colours, under the face and the chart\n' "$row"
done >"$work/text.txt"

# What is under the tool, and how tallix is started: in tmux (the pane read back) or as outside
# it (no TMUX: a blank page, the cursor from the terminal's report).
screens=("text in" "blanks in" "text outside" "blanks outside")

for screen in "${screens[@]}"; do
  read -r under where <<<"$screen"
  for tool in "$calculator" "$chart"; do
    read -r key _ last top left rows columns <<<"$tool"
    what="$key over $under, $where tmux"
    command="clear; "
    [[ $under == text ]] && command+="cat text.txt; "
    [[ $where == outside ]] && command+="env -u TMUX -u TMUX_PANE "
    tmx_type_line "$command$tallix"
    tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "$what: no menu prompt"
    capture "$work/before"
    tmx_send "$key"
    tmx_wait_for "$last" 5 || fail "$what: the tool did not open whole"
    rectangle=("$top" "$left" "$rows" "$columns")
    if [[ $where == in ]]; then
      capture_passes "$work/before" "$work/during" "${rectangle[@]}" ||
        fail "$what: cells around the tool do not look as they did"
    fi
    # Outside tmux the screen under tallix is not known: around the tool, the terminal's look.
    capture_passes --painted "$work/during" "${rectangle[@]}" ||
      fail "$what: the tool is not in the PC's colours in every cell, or paints around it"
    tmx_send Escape
    tmx_wait_gone "$last" 5 || fail "$what: Esc did not leave"
    tmx_wait_for '^\$ *$' 5 || fail "$what: the shell's prompt did not come back"
  done
done
echo "PASS: one look on a light terminal, over text and blanks, in tmux and outside it"
