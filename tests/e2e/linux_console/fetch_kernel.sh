#!/usr/bin/env bash
# Prints the path of the kernel that the Linux console's test boots, fetching it first when the
# cache folder does not have it: Debian's linux-image package for this machine's release (the one
# linux-image-amd64 depends on), downloaded with apt and unpacked there, never installed. The
# cache is ~/.cache/tallix/linux-console (XDG_CACHE_HOME, or TALLIX_KERNEL_CACHE, chooses
# another), outside TMPDIR so that a test run leaves nothing there. Status 1 when it cannot be had.
#   fetch_kernel.sh
set -euo pipefail
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${TALLIX_KERNEL_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/tallix/linux-console}
cached() { ls "$cache"/vmlinuz-* 2>/dev/null | head -n1; }
if [[ -z $(cached) ]]; then
  package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1)
  [[ -n $package ]] ||
    { echo "fetch_kernel.sh: apt knows no linux-image-amd64 (apt-get update)" >&2; exit 1; }
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/fetch-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get download -q "$package") >&2 ||
    { echo "fetch_kernel.sh: cannot download $package" >&2; exit 1; }
  dpkg-deb --fsys-tarfile "$work"/*.deb | tar -x -C "$work" --wildcards './boot/vmlinuz-*'
  mv "$work"/boot/vmlinuz-* "$cache/"
  echo "fetch_kernel.sh: $package's kernel is in $cache" >&2
fi
cached
