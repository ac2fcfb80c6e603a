# Texts from outside that a message echoes (TALLIX_MACHINE, TERM, an argument) reach the terminal
# with their control bytes escaped: run on a terminal of its own (script(1) gives the pty), tallix
# writes exactly its one line, nothing that could set a title or move the cursor.
set -u
TALLIX=${1:?the tallix executable}
command -v script >/dev/null 2>&1 || { echo "SKIP: script (util-linux) is not installed"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the terminal received when tallix ran on an 80x25 pty with the environment given.
on_terminal() {
  env "$@" script -qec "stty cols 80 rows 25 2>/dev/null; exec '$TALLIX'" /dev/null </dev/null
}

# Each case: a name, the text, and how the message shows it.
texts=(
  "title" $'\e]0;owned\a' '\x1b]0;owned\x07'
  "clear" $'\e[2J\e[H' '\x1b[2J\x1b[H'
  "bell" $'a\ab' 'a\x07b'
  "newline" $'a\nb' 'a\x0ab'
  "tab" $'a\tb' 'a\x09b'
  "delete" $'a\x7fb' 'a\x7fb'
  "C1" $'a\xc2\x9b2J' 'a\xc2\x9b2J'
)
for ((i = 0; i < ${#texts[@]}; i += 3)); do
  name=${texts[i]} text=${texts[i + 1]} shown=${texts[i + 2]}
  got=$(on_terminal TALLIX_MACHINE="$text" | od -An -c)
  want=$(printf 'tallix: TALLIX_MACHINE is %s; it can be vga, cga or mono\r\n' "$shown" | od -An -c)
  [[ $got == "$want" ]] || fail "TALLIX_MACHINE $name: the terminal got$got"
  got=$(on_terminal TERM="x$text" | od -An -c)
  want=$(printf 'tallix: the terminal type x%s is not known\r\n' "$shown" | od -An -c)
  [[ $got == "$want" ]] || fail "TERM $name: the terminal got$got"
  err=$("$TALLIX" "--x$text" 2>&1 >/dev/null)
  [[ $err == "tallix: unknown option --x$shown; tallix --help lists the options" ]] ||
    fail "an argument with $name: $err"
done

((failures == 0)) || exit 1
echo PASS
