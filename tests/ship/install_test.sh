#!/usr/bin/env bash
# Installs the build into a scratch root (DESTDIR) and uninstalls it again: the programs, pages
# and documents land where they belong, the installed programs run, and uninstalling leaves
# nothing of the suite behind while a file that was there before stays.
# Usage: install_test.sh BUILD SOURCE PROGRAM... (the suite's programs, as the build lists them)
set -u
build=$1 source=$2
shift 2
programs=("$@")
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
prefix=/usr/local
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$root$prefix/bin"
echo "not ours" >"$root$prefix/bin/other-tool"

DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

expected=(share/doc/tallix/README.md share/doc/tallix/copyright share/doc/tallix/changelog.gz
  share/tallix/tallix.tmux)
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1.gz")
done
for file in "${expected[@]}"; do
  [ -f "$root$prefix/$file" ] || fail "not installed: $prefix/$file"
done
for program in "${programs[@]}"; do
  [ -x "$root$prefix/bin/$program" ] || fail "$program is not executable"
done
installed=$(find "$root" -type f | wc -l)
[ "$installed" -eq $((${#expected[@]} + 1)) ] || fail "installed $installed files: $(find "$root" -type f)"
gzip -t "$root$prefix/share/man/man1/tallix.1.gz" || fail "tallix.1.gz is no gzip file"
"$root$prefix/bin/pagino" -h 2>&1 | grep -q "^usage: " || fail "the installed pagino does not run"
man -l "$root$prefix/share/man/man1/pagino.1.gz" 2>/dev/null | grep -q "pagino" ||
  fail "man does not read the installed page"

manifest=$build/install_manifest.txt
[ "$(grep -c "" "$manifest")" -eq ${#expected[@]} ] || fail "the manifest lists $(cat "$manifest")"
DESTDIR=$root cmake -DMANIFEST="$manifest" -P "$source/cmake/Uninstall.cmake" >/dev/null || fail "uninstall"

left=$(find "$root" -type f -o -type l)
[ "$left" = "$root$prefix/bin/other-tool" ] || fail "after uninstall: ${left:-nothing, not even other-tool}"
for dir in share/doc/tallix share/tallix; do
  [ ! -e "$root$prefix/$dir" ] || fail "$prefix/$dir is still there"
done
# Uninstalling twice is no error: what is gone stays gone.
DESTDIR=$root cmake -DMANIFEST="$manifest" -P "$source/cmake/Uninstall.cmake" >/dev/null || fail "second uninstall"
echo "installed ${#expected[@]} files into $root$prefix and removed them again"
