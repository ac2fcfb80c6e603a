#!/usr/bin/env bash
# Renders every manual page as man would and fails on any warning groff gives (-ww: all of them),
# so a page never shows a broken macro, a bad table or a line that does not fit.
set -u
dir=$1
status=0
for page in "$dir"/*.1; do
  warnings=$(groff -ww -z -t -man "$page" 2>&1)
  warnings+=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"
    status=1
  fi
done
exit $status
