#!/usr/bin/env bash
# Draws the screenshots afresh and compares them byte for byte with the committed dumps: when
# tallix draws differently, the README's pictures are out of date (make screenshots renews them).
set -u
generator=$1 committed=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$generator" "$work" || { echo "FAIL: the generator failed"; exit 1; }
status=0
for dump in "$work"/*.bin; do
  name=$(basename "$dump")
  [ "$(stat -c %s "$dump")" -eq 4000 ] || { echo "FAIL: $name is not one 80x25 page"; status=1; }
  if ! cmp -s "$dump" "$committed/$name"; then
    echo "FAIL: docs/screenshots/$name differs from what tallix draws now: run make screenshots"
    status=1
  fi
  [ -f "$committed/${name%.bin}.png" ] || { echo "FAIL: no ${name%.bin}.png"; status=1; }
done
[ "$(ls "$work"/*.bin | wc -l)" -eq 3 ] || { echo "FAIL: not three pictures"; status=1; }
exit $status
