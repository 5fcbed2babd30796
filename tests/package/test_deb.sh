#!/usr/bin/env bash
# Builds the .deb from this build tree, unpacks it into a scratch folder as dpkg would install
# it, and checks what a user gets: the program, its menu entry, icons, manual and metadata.
set -euo pipefail
build_dir=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb="$scratch/out/murvik_${version}_amd64.deb"
[[ -f $deb ]] || { echo "no package at $deb"; exit 1; }
dpkg -x "$deb" "$scratch/root"
root=$scratch/root

fail=0
expect_file() { [[ -f $root/$1 ]] || { echo "missing: /$1"; fail=1; }; }
expect_file usr/bin/murvik
expect_file usr/lib/murvik/plugins/murvik-sound.so
expect_file usr/share/applications/murvik.desktop
expect_file usr/share/icons/hicolor/scalable/apps/murvik.svg
for size in 16 24 32 48 64 128 256; do expect_file "usr/share/icons/hicolor/${size}x${size}/apps/murvik.png"; done
expect_file usr/share/metainfo/io.github.murvik.Murvik.metainfo.xml
expect_file usr/share/man/man1/murvik.1.gz
expect_file usr/share/doc/murvik/copyright
[[ -x $root/usr/bin/murvik ]] || { echo "murvik is not executable"; fail=1; }

desktop=$root/usr/share/applications/murvik.desktop
desktop-file-validate "$desktop" || fail=1
for line in "Name=Murvik" "Categories=Utility;Clock;" "Icon=murvik" "Terminal=false" "Exec=murvik"; do
  grep -qx "$line" "$desktop" || { echo "desktop entry lacks $line"; fail=1; }
done
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.murvik.Murvik.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.murvik.Murvik.metainfo.xml"; fail=1; }
grep -q "version=\"$version\"" "$root/usr/share/metainfo/io.github.murvik.Murvik.metainfo.xml" ||
  { echo "metainfo does not carry version $version"; fail=1; }

control=$(dpkg-deb -f "$deb")
grep -q "^Version: $version$" <<<"$control" || { echo "package version is not $version"; fail=1; }
grep -q "^Depends: .*libqt6widgets6" <<<"$control" || { echo "dependencies not resolved"; fail=1; }
grep -q "^Depends: .*libqt6multimedia6" <<<"$control" || { echo "the sound player's dependencies are missing"; fail=1; }

# Errors fail; warnings are reported.
lintian_out=$(lintian --allow-root "$deb" 2>&1 || true)
echo "$lintian_out"
if grep -q "^E:" <<<"$lintian_out"; then fail=1; fi

ls -l "$deb"
exit $fail
