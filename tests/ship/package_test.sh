#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root with dpkg -x and
# runs each program from there once; the package holds what Debian asks for, and lintian finds
# no error in it.
# Usage: package_test.sh BUILD PROGRAM... (the suite's programs, as the build lists them)
set -u
build=$1
shift
programs=("$@")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Packing installs through the same rules, into a staging folder: the record of the user's own
# install stays as it was, or make uninstall would remove an installed package's files.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$work/manifest.kept"
restore_manifest() {
  if [ -f "$work/manifest.kept" ]; then cp "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$work"' EXIT
echo "/scratch/prefix/bin/tallix" >"$manifest"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
[ "$(cat "$manifest" 2>/dev/null)" = "/scratch/prefix/bin/tallix" ] ||
  fail "packing changed the install manifest to: $(cat "$manifest" 2>/dev/null || echo '(none)')"
deb=$(ls "$work"/out/tallix_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no .deb: $(ls "$work/out")"

for field in Package:tallix Section:utils; do
  [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "${field%%:*} is not ${field#*:}"
done
depends=$(dpkg-deb -f "$deb" Depends)
# libcups2: pagino prints through CUPS (named by hand: the programs load it when they print);
# libvterm0: tallix --resident.
for library in libc6 libcups2 libvterm0; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
files=(usr/share/doc/tallix/copyright usr/share/doc/tallix/changelog.gz)
for program in "${programs[@]}"; do
  files+=("usr/bin/$program" "usr/share/man/man1/$program.1.gz")
done
for file in "${files[@]}"; do
  [ -f "$root/$file" ] || fail "not in the package: /$file"
done
# The installed programs are the release's files, byte for byte: sentra's values hold for them.
for program in "${programs[@]}"; do
  cmp -s "$root/usr/bin/$program" "$build/release/$program.exe" ||
    fail "/usr/bin/$program is not the release's $program.exe"
done
mkdir "$work/suite"
cp "$root/usr/bin/tallix" "$work/suite/tallix.exe"
cp "$root/usr/bin/pagino" "$work/suite/pagino.exe"
(cd "$work/suite" && "$root/usr/bin/sentra" >"$work/suite.out" 2>&1) ||
  fail "sentra over the installed programs: status $?, $(cat -v "$work/suite.out")"
for program in tallix pagino; do
  grep -q "^$program\.exe .*%100 ok\$" "$work/suite.out" ||
    fail "sentra does not find the installed $program ok: $(cat -v "$work/suite.out")"
done

# gzip -9n: no file name and no time stamp in the header (bytes 4-7 zero).
for page in "$root"/usr/share/man/man1/*.gz; do
  [ "$(od -An -tx1 -j3 -N5 "$page" | tr -d ' ')" = "0000000000" ] || fail "$page has a name or a time"
done

"$root/usr/bin/pagino" -h >"$work/pagino.out" 2>&1 || fail "pagino -h: status $?"
grep -q "^usage: .*pagino \[-h?ltmfsepa\] input filename" "$work/pagino.out" ||
  fail "pagino -h printed: $(cat "$work/pagino.out")"

# tallix.exe and pagino.exe missing are BAD: the warning, and status 1 for a script.
mkdir "$work/empty"
(cd "$work/empty" && "$root/usr/bin/sentra" >"$work/sentra.out" 2>&1)
status=$?
[ "$status" -eq 1 ] || fail "sentra in an empty folder: status $status"
[ "$(grep -c "can't open file" "$work/sentra.out")" -eq 4 ] && grep -q "W A R N I N G" "$work/sentra.out" ||
  fail "sentra in an empty folder printed: $(cat "$work/sentra.out")"

"$root/usr/bin/tallix" </dev/null >"$work/tallix.out" 2>&1
status=$?
[ "$status" -eq 1 ] && grep -q "^tallix: " "$work/tallix.out" ||
  fail "tallix without a terminal: status $status, $(cat "$work/tallix.out")"

# The programs need no C++ run time of the system's.
for program in "${programs[@]}"; do
  if readelf -d "$root/usr/bin/$program" | grep -q 'NEEDED.*libstdc++'; then
    fail "$program loads libstdc++"
  fi
done

if command -v lintian >/dev/null; then
  # lintian leaves a scratch file of its own behind: it goes with the work folder.
  TMPDIR=$work lintian --fail-on error "$deb" >"$work/lintian.out" 2>&1 || { cat "$work/lintian.out"; fail "lintian"; }
fi
echo "$(basename "$deb"): Depends: $depends"
