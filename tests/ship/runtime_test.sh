#!/usr/bin/env bash
# The shipped programs carry no C++ streams, locales or regular expressions: linked statically,
# one std::istringstream brings a megabyte of locale facets into the program. Statically or
# not, a program that uses them names their symbols (defined or wanted from libstdc++).
# Usage: runtime_test.sh PROGRAM...
set -u
status=0
for program in "$@"; do
  found=$(nm -C -- "$program" | grep -E 'std::(locale|ios_base|basic_ios|basic_[io]?stream|basic_[io]?stringstream|basic_regex|__cxx11::basic_regex)' | head -5)
  if [[ -n $found ]]; then
    echo "FAIL: $program links C++ streams, locales or regex:"
    echo "$found"
    status=1
  else
    echo "ok: $program"
  fi
done
exit $status
