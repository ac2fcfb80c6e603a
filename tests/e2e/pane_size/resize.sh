# A window that shrinks to 60x20 while the calculator is open shows one line, the notice, and
# nothing else; the keys still reach the calculator; back at 80x25 the face shows them. At 80x22
# the face is whole, its page's top rows beyond the top edge.
#   usage: resize.sh path/to/tallix path/to/pane_cells
tallix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tmux_lib.sh"
export LC_ALL=C.UTF-8

tmx_start "${TMPDIR:-/tmp}"
tmx_type_line "clear; $tallix"
tmx_wait_for "$TMX_MENU_PROMPT_RE" 5 || fail "no menu prompt"
tmx_send c
tmx_wait_for 'Dec' 5 || fail "the calculator did not open"

tmx resize-window -t e2e -x 60 -y 20
notice='tallix needs 80×21: the terminal is 60×20'
tmx_wait_for "^$notice\$" 5 || fail "no notice at 60x20"
screen=$(tmx_screen)
[[ $(grep -c . <<<"$screen") == 1 ]] || fail "more than the notice shows at 60x20"
tmx_send 1 2
sleep 0.3 # time for a drawing that must not come
[[ $(tmx_screen) == "$screen" ]] || fail "a key drew over the notice"

tmx resize-window -t e2e -x 80 -y 25
tmx_wait_for '12█▒' 5 || fail "the face does not show 12 after the resize"
tmx_screen_has 'Dec' || fail "the face was not redrawn"
tmx_screen_has 'needs 80' && fail "the notice stayed"
tmx resize-window -t e2e -x 80 -y 22
tmx_wait_format '#{pane_height}' 22 5 || fail "the pane is not 22 rows high"
# The face's top row, the page's row 4, on the terminal's row 1; its last row on row 17.
poll_until 5 '[[ $(tmx_screen | sed -n 2p) == *▒▒▒▒▒▒▒▒▒▒ && $(tmx_screen | sed -n 18p) == *▒▒▒▒▒▒▒▒▒▒ ]]' ||
  fail "the face is not whole at 80x22"
tmx_screen_has '12█▒' || fail "the face lost its entry at 80x22"
tmx_screen_has 'needs 80' && fail "a notice at 80x22"
tmx resize-window -t e2e -x 80 -y 25
tmx_wait_for '12█▒' 5 || fail "the face did not come back at 80x25"
# Narrower than the notice: it is cut, and nothing wraps onto a second row.
tmx resize-window -t e2e -x 30 -y 10
notice_30="tallix needs 80×21: the terminal is 30×10"
tmx_wait_for "^${notice_30:0:29}$" 5 || fail "the notice was not cut at 30 columns"
[[ $(tmx_screen | grep -c .) == 1 ]] || fail "the notice wrapped at 30 columns"
tmx resize-window -t e2e -x 80 -y 25
tmx_wait_for '12█▒' 5 || fail "the face did not come back"
tmx_send Escape
tmx_wait_for '^\$ ?$' 5 || fail "Esc did not end tallix"
tmx_expect_sane_tty
echo "PASS: a shrinking window"
