#!/usr/bin/env bash
# install_test.sh CMAKE BUILD-DIR PROGRAM APP-ID: installs the build under a
# temporary prefix and checks that everything lands below it, that the
# installed program finds its data folder there, also once the whole prefix
# is moved, and that the build folder's program keeps its own folder.
set -euo pipefail
cmake=$1 build=$2 program=$3 id=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

prefix=$work/first/usr
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }

# Nothing outside the prefix
while read -r file; do
  case $file in
    "$prefix"/*) ;;
    *) fail "installed outside the prefix: $file" ;;
  esac
done <"$build/install_manifest.txt"

share=$prefix/share
for file in bin/oryx-layout-advisor share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
  share/man/man1/oryx-layout-advisor.1 \
  share/oryx-layout-advisor/help/index.html share/oryx-layout-advisor/help/help.css \
  share/oryx-layout-advisor/help/pictures/main-window.png \
  share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/scalable/mimetypes/application-x-oryx-project.svg; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/oryx-layout-advisor" ] || fail "the program is not executable"
[ -d "$share/oryx-layout-advisor" ] || fail "no data folder"
# Each PNG has the size of its folder: the width and height of its header.
for size in 16 22 24 32 48 64 128 256 512; do
  for png in "$share/icons/hicolor/${size}x$size/apps/$id.png" \
    "$share/icons/hicolor/${size}x$size/mimetypes/application-x-oryx-project.png"; do
    if [ ! -f "$png" ]; then
      fail "not installed: $png"
      continue
    fi
    header=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ')
    want=" 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$header" = "$want" ] || fail "$png is not ${size}x$size:$header"
  done
done

# Where a program looks for the installer defaults, as its usage shows it.
defaults_of() {
  XDG_CONFIG_DIRS="$work/cfg-a:relative:$work/cfg-b/" QT_QPA_PLATFORM=offscreen \
    "$1" --help | sed -n '/^The installer defaults/,/^$/p' | sed -n 's/^  //p'
}
expect_defaults() {
  local got
  got=$(defaults_of "$1")
  local want="$work/cfg-a/VELMAR/InstallerDefaults.ini
$work/cfg-b/VELMAR/InstallerDefaults.ini
$2/InstallerDefaults.ini"
  [ "$got" = "$want" ] || fail "$1 looks for the installer defaults in:
$got
and not in:
$want"
}

expect_defaults "$prefix/bin/oryx-layout-advisor" "$share/oryx-layout-advisor"
moved=$work/elsewhere/opt/oryx
mkdir -p "$(dirname "$moved")"
mv "$prefix" "$moved"
expect_defaults "$moved/bin/oryx-layout-advisor" "$moved/share/oryx-layout-advisor"
expect_defaults "$program" "$(dirname "$program")"
# The installed program answers as the built one does.
[ "$("$moved/bin/oryx-layout-advisor" --version)" = "$("$program" --version)" ] ||
  fail "the installed program's version differs"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "installed, moved and run: all checks passed"
