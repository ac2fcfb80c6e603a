# tallix's options, each run of the built program checked for its status and both of its streams.
# None of them touches the terminal: standard input is /dev/null throughout.
set -u
TALLIX=${1:?the tallix executable}
VERSION=${2:?the suite version}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tallix_options.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs tallix with the arguments; $status, $out and $err hold what it did.
run() {
  "$TALLIX" "$@" </dev/null >"$scratch/out" 2>"$scratch/err"
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

# The listing: status 0, on standard output, each option and each setting named.
for args in "--help" "--help --version" "--help --help"; do
  # shellcheck disable=SC2086
  run $args
  [[ $status == 0 ]] || fail "$args: status $status"
  [[ -z $err ]] || fail "$args: wrote to standard error: $err"
  [[ $out == "Usage: tallix "* ]] || fail "$args: no usage line first"
  for word in --help --version TALLIX_MACHINE TALLIX_KEYS vga cga mono; do
    grep -q -e "$word" "$scratch/out" || fail "$args: the listing does not name $word"
  done
  while IFS= read -r line; do
    ((${#line} <= 79)) || fail "$args: a listing line of ${#line} characters: $line"
  done <"$scratch/out"
done

# The version: one line, the suite's version.
for args in "--version" "--version --help"; do
  # shellcheck disable=SC2086
  run $args
  [[ $status == 0 ]] || fail "$args: status $status"
  [[ $out == "tallix $VERSION" ]] || fail "$args: printed '$out'"
  [[ -z $err ]] || fail "$args: wrote to standard error: $err"
done

# Refusals: status 2, nothing on standard output, one line on standard error that names the
# argument and points at --help. Each case: the arguments, then the word the message names.
refusals=(
  "--frob|--frob"
  "-h|-h"
  "--HELP|--HELP"
  "--help=1|--help=1"
  "--versio|--versio"
  "-|-"
  "calc|calc"
  "--help --frob|--frob"
  "--frob --help|--frob"
  "--version extra|extra"
)
# Runs tallix with the arguments (one word of them), which it must refuse: status 2, nothing on
# standard output, one line on standard error that starts with "tallix: ".
expect_refused() {
  # shellcheck disable=SC2086
  run $1
  [[ $status == 2 ]] || fail "$1: status $status"
  [[ -z $out ]] || fail "$1: wrote to standard output: $out"
  [[ $(wc -l <"$scratch/err") == 1 ]] || fail "$1: not one line on standard error: $err"
  [[ $err == "tallix: "* ]] || fail "$1: the message does not start with tallix: $err"
}
for case in "${refusals[@]}"; do
  args=${case%|*} named=${case#*|}
  expect_refused "$args"
  [[ $err == *" $named;"* ]] || fail "$args: the message does not name $named: $err"
  [[ $err == *"tallix --help"* ]] || fail "$args: the message does not point at --help: $err"
done

# The resident's key: a name missing, or a control key that is another key's byte, is refused
# (status 2, one line naming it and why); the listing names the default key.
resident_refusals=(
  "--resident --key|--key needs a key name"
  "--resident --key C-m true|C-m sends the same byte as Enter"
  "--resident --key C-i true|C-i sends the same byte as Tab"
  "--resident --key C-[ true|C-[ sends the same byte as Esc"
  "--resident --key C-h true|C-h sends the same byte as Backspace"
)
for case in "${resident_refusals[@]}"; do
  args=${case%|*} said=${case#*|}
  expect_refused "$args"
  [[ $err == *"$said"* ]] || fail "$args: the message does not say '$said': $err"
done
run --help
[[ $out == *"F12 by default"* ]] || fail "--help does not name F12 as the default key"

# An empty argument is refused too.
run ""
[[ $status == 2 ]] || fail "an empty argument: status $status"

# Without arguments tallix runs as it always has: here, without a terminal, it says so.
run
[[ $status == 1 && $err == "tallix: standard input and output must be a terminal" ]] ||
  fail "no arguments: status $status, '$err'"

# A setting it does not take: status 1, and the message names the setting; an empty or missing
# TALLIX_KEYS is no key.
TALLIX_KEYS=$'\x01' run
[[ $status == 1 && $err == "tallix: TALLIX_KEYS has 01h at position 1, not a printable ASCII key"* ]] ||
  fail "TALLIX_KEYS of a control byte: status $status, '$err'"
for keys in "" "c"; do
  TALLIX_KEYS=$keys run
  [[ $status == 1 && $err == "tallix: standard input and output must be a terminal" ]] ||
    fail "TALLIX_KEYS='$keys': status $status, '$err'"
done

# --then: tallix in a private folder of its own, what it said kept there, then the command in the
# directory it started in, with TALLIX_FOLDER naming the folder. Without a terminal tallix can't
# pop up; the command still runs and finds the message.
run --then
[[ $status == 2 && $err == "tallix: --then needs a command to run afterwards; tallix --help"* ]] ||
  fail "--then without a command: status $status, '$err'"
mkdir -m 700 "$scratch/run"
(cd "$scratch" && TMPDIR=$scratch/run XDG_RUNTIME_DIR= "$TALLIX" --then sh -c \
  'printf "%s|%s|" "$PWD" "$TALLIX_FOLDER"; cat "$TALLIX_FOLDER/errors"; ls -A "$TALLIX_FOLDER"; rm -rf "$TALLIX_FOLDER"; exit 3' \
  </dev/null >"$scratch/out" 2>"$scratch/err")
status=$?
IFS='|' read -r then_dir then_folder then_said <"$scratch/out"
[[ $status == 3 && -z $(cat "$scratch/err") ]] || fail "--then: status $status, '$(cat "$scratch/err")'"
[[ $then_dir == "$scratch" ]] || fail "--then: the command ran in '$then_dir'"
[[ $then_folder =~ ^"$scratch/run/tallix-"[A-Za-z0-9]{6}$ ]] || fail "--then: TALLIX_FOLDER '$then_folder'"
[[ $then_said == "tallix: standard input and output must be a terminal" ]] ||
  fail "--then: the folder's errors hold '$then_said'"
[[ $(tail -n 1 "$scratch/out") == errors ]] || fail "--then: the folder holds $(tail -n +2 "$scratch/out")"
[[ -z $(ls -A "$scratch/run") ]] || fail "--then: left $(ls -A "$scratch/run")"
# A command that can't be run: said, and the folder goes.
(cd "$scratch" && TMPDIR=$scratch/run XDG_RUNTIME_DIR= "$TALLIX" --then "$scratch/no such command" \
  </dev/null >"$scratch/out" 2>"$scratch/err")
status=$?
[[ $status == 1 && $(cat "$scratch/err") == "tallix: --then: $scratch/no such command: No such file or directory" ]] ||
  fail "--then of no command: status $status, '$(cat "$scratch/err")'"
[[ -z $(ls -A "$scratch/run") ]] || fail "--then of no command: left $(ls -A "$scratch/run")"

# A listing that cannot be written is no success.
for args in --help --version; do
  "$TALLIX" "$args" </dev/null >/dev/full 2>/dev/null
  status=$?
  [[ $status == 1 ]] || fail "$args into /dev/full: status $status"
done

((failures == 0)) || exit 1
echo PASS
