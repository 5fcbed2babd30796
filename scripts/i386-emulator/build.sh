#!/usr/bin/env bash
# Builds the emulator that runs the 32-bit Windows build's Wine where the kernel runs no 32-bit
# programs: Debian's qemu i386 user-mode emulator, built from Debian's source of its current
# qemu-user-static with tls-per-thread.patch beside this file (without it, 32-bit Wine's
# threads crash once a thread has ended; the patch says why). Prints the emulator's path.
# Built once per machine and kept, for every clone, under /var/cache/murvik; needs root. The
# archive's source entries it may add to apt for `apt-get source` are taken out again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
patch=$here/tls-per-thread.patch
source "$here/../deps.sh"

# The source's version: a rebuilt binary's Source field names it, otherwise both are the same.
version=$(apt-cache show --no-all-versions qemu-user-static 2>/dev/null |
  sed -n -e 's/^Source: qemu (\(.*\))$/\1/p' -e 's/^Version: //p' | head -1)
if [[ -z $version ]]; then
  echo "i386 emulator: Debian has no qemu-user-static here" >&2
  exit 1
fi
# binfmt_misc takes the path between colons: the epoch's colon stays out of it.
key=${version//:/_}-$(sha256sum "$patch" | cut -c1-12)
cache=/var/cache/murvik/qemu-i386
emulator=$cache/$key/qemu-i386
if [[ -x $emulator ]]; then
  echo "$emulator"
  exit 0
fi

echo "i386 emulator: building qemu $version with tls-per-thread.patch (about two minutes)" >&2
murvik_install "${murvik_packages_i386_emulator[@]}" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache.XXXXXX")
added_sources=
cleanup() {
  rm -rf "$work"
  if [[ -n $added_sources ]]; then
    rm -f "$added_sources"
    apt-get update -qq >&2 || echo "i386 emulator: apt-get update after removing $added_sources failed" >&2
  fi
}
trap cleanup EXIT
# apt-get source needs the archive's source entries, which a machine may not list.
if ! apt-cache showsrc qemu 2>/dev/null | grep -qx "Version: $version"; then
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    added_sources=/etc/apt/sources.list.d/murvik-deb-src.sources
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$added_sources"
  else
    added_sources=/etc/apt/sources.list.d/murvik-deb-src.list
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list >"$added_sources"
  fi
  apt-get update -qq >&2
fi
log=$work/build.log
built() {
  cd "$work" &&
    apt-get source -q --download-only "qemu=$version" &&
    dpkg-source -x qemu_*.dsc source &&
    patch -d source -p1 <"$patch" &&
    mkdir build && cd build &&
    ../source/configure --target-list=i386-linux-user --static --without-default-features \
      --disable-system --disable-tools --disable-docs --disable-werror &&
    ninja qemu-i386
}
if ! (built) >"$log" 2>&1; then
  echo "i386 emulator: the build failed; the end of its log:" >&2
  tail -30 "$log" >&2
  exit 1
fi
mkdir -p "$cache/$key"
install -m 755 "$work/build/qemu-i386" "$emulator.new"
mv "$emulator.new" "$emulator"
echo "$emulator"
