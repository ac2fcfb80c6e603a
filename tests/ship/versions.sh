#!/usr/bin/env bash
# The suite's version has one home, the project's own in CMakeLists.txt; every text that also
# names it (the manual pages' headers, the package's changelog, the README's package name) must
# say the same, so that a release changes one line and this test names what was left behind.
# sentra's banner "v1.2" is the program's own fixed text and is not among them.
set -u
version=$1 source=$2
short=${version%.*}
status=0
expect() { # file, the line it must hold
  grep -qF -- "$2" "$source/$1" || { echo "$1 does not say $2"; status=1; }
}
for page in tallix pagino sentra; do
  expect "man/$page.1" "\"$page $short\""
done
head -n 1 "$source/packaging/deb/changelog" | grep -qF "tallix ($version)" ||
  { echo "packaging/deb/changelog does not start with version $version"; status=1; }
expect README.md "tallix_${version}_amd64.deb"
exit $status
