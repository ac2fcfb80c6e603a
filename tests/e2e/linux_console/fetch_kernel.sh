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
# The package that linux-image-amd64 depends on now, downloaded into the folder; false when apt
# does not know it or cannot fetch it.
download() {
  local package
  package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -n1)
  [[ -n $package ]] && (cd "$1" && apt-get download -q "$package") >&2
}

if [[ -z $(cached) ]]; then
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/fetch-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  # Lists that are missing or old name no package or one the mirror no longer has: root renews
  # them once and tries again.
  if ! download "$work"; then
    [[ $(id -u) == 0 ]] && apt-get update -qq >&2 && download "$work" ||
      { echo "fetch_kernel.sh: cannot download Debian's kernel (linux-image-amd64)" >&2; exit 1; }
  fi
  dpkg-deb --fsys-tarfile "$work"/*.deb | tar -x -C "$work" --wildcards './boot/vmlinuz-*'
  mv "$work"/boot/vmlinuz-* "$cache/"
  echo "fetch_kernel.sh: the kernel is in $cache" >&2
fi
cached
