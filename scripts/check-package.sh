#!/usr/bin/env bash
# Builds the Debian package from a release build of the app alone and checks it the way
# an installation would use it: the files are all there, the desktop entry and the
# AppStream metainfo validate, the package depends on every library and QML module the
# app loads, and the unpacked app starts from another folder and quits by itself.
set -euo pipefail
source "$(dirname "$0")/common.sh"

app_id=org.lanternmoth.LanternMoth
icon_sizes=(16 22 24 32 48 64 128 256 512)

echo "== Build the Debian package (release build of the app)"
phase "release configure" configure release
phase "release build" cmake --build --preset release --target lanternmoth -j"$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package check failed: $*" >&2
  exit 1
}

rm -f build/release/lanternmoth_*.deb
pack() { (cd build/release && cpack -G DEB) >"$work/cpack.log" 2>&1; }
phase "pack" pack ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(echo build/release/lanternmoth_*.deb)
echo "built $deb"
root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== Check the package's files"
expected=(usr/bin/lanternmoth "usr/share/applications/$app_id.desktop"
          "usr/share/metainfo/$app_id.metainfo.xml" usr/share/doc/lanternmoth/copyright
          "usr/share/icons/hicolor/scalable/apps/$app_id.svg")
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "/$file is missing"
done

desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', not installed"
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon_name" = "$app_id" ] || fail "the desktop entry shows icon '$icon_name'"

metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null
appstreamcli validate-tree --no-net "$root" >/dev/null  # the metainfo finds its desktop entry
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo has no release $version"

echo "== Start the unpacked app from another folder"
trace="$work/qml-imports.txt"
start_app() {
  (cd "$work" && QT_QPA_PLATFORM=offscreen QML_IMPORT_TRACE=1 \
    timeout 60 "$root/usr/bin/lanternmoth" --check-start 2>"$trace")
}
output=$(phase "app start" start_app) ||
  { cat "$trace" >&2; fail "the app did not start and quit cleanly"; }
echo "$output"
[[ "$output" == *"icon sizes: ${icon_sizes[*]}" ]] || fail "the window has not the app icon"

echo "== Check the package's dependencies"
# The package that installed a file; with /lib merged into /usr/lib, dpkg may know a
# library by either path. (dpkg is asked once for all of them: each question reads its
# whole database.)
declare -A owners
aliases() { printf '%s\n' "$1" "$(realpath "$1")" "${1#/usr}" "/usr$1"; }
find_owners() {
  local line path package
  while IFS= read -r line; do
    path=${line#*: } package=${line%%: *}
    package=${package%%,*}
    [ -n "${owners[$path]:-}" ] || owners[$path]=${package%%:*}
  done < <(dpkg -S "$@" 2>/dev/null | grep -v '^diversion ')
}
owner() {
  local path
  while IFS= read -r path; do
    [ -n "${owners[$path]:-}" ] && { echo "${owners[$path]}"; return 0; }
  done < <(aliases "$1")
  return 1
}
# Every package that holds a library the app links or a QML module it loaded must be a
# dependency, or a fresh machine installs the app without it.
mapfile -t depends < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
# The libraries backups load when they first need them: not linked (the app's start does not
# pay for them), yet the package must bring them.
mapfile -t on_demand < build/release/on_demand_libraries.txt
[ ${#on_demand[@]} -gt 0 ] || fail "the build lists no libraries loaded on demand"
needed=$(readelf -d "$root/usr/bin/lanternmoth" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
for soname in "${on_demand[@]}"; do
  if grep -qx "$soname" <<<"$needed"; then fail "the app links $soname, which it loads on demand"; fi
done
mapfile -t loaded < <(
  { grep -o '"/[^"]*/qmldir"' "$trace" | tr -d '"'
    ldd "$root/usr/bin/lanternmoth" | awk -v needed="$(readelf -d "$root/usr/bin/lanternmoth" |
      sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')" \
      'BEGIN { split(needed, n, "\n"); for (i in n) want[n[i]] = 1 } $1 in want { print $3 }'
    for soname in "${on_demand[@]}"; do
      ldconfig -p | awk -v name="$soname" '$1 == name { print $NF; exit }'
    done
  } | sort -u)
[ ${#loaded[@]} -gt 5 ] || fail "found too few loaded libraries and QML modules"
mapfile -t candidates < <(for file in "${loaded[@]}"; do aliases "$file"; done | sort -u)
phase "find the packages" find_owners "${candidates[@]}"
for file in "${loaded[@]}"; do
  package=$(owner "$file") || fail "no package holds $file"
  printf '%s\n' "${depends[@]}" | grep -qx "$package" ||
    fail "$package (for $file) is not a dependency of the package"
done
echo "the package depends on all ${#loaded[@]} libraries and QML modules the app loaded"
