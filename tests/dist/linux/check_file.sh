#!/usr/bin/env bash
# check_file.sh KIND FILE: the file passes its format's checker without a
# single error, warning or hint.
set -euo pipefail
kind=$1 file=$2
out=$(mktemp)
trap 'rm -rf "$out" "${mime:-}"' EXIT
case $kind in
  desktop) desktop-file-validate "$file" >"$out" 2>&1 || echo "exit code $?" >>"$out" ;;
  metainfo) appstreamcli validate --no-net --no-color "$file" >"$out" 2>&1 || echo "exit code $?" >>"$out"
    # Its summary line is no finding.
    sed -i '/^✔ Validation was successful/d; /^$/d' "$out" ;;
  mime)
    # A database of this file alone, in a data folder of its own.
    mime=$(mktemp -d)
    mkdir -p "$mime/mime/packages"
    cp "$file" "$mime/mime/packages/"
    XDG_DATA_DIRS="$mime" XDG_DATA_HOME="$mime" update-mime-database "$mime/mime" >"$out" 2>&1 ||
      echo "exit code $?" >>"$out"
    [ -f "$mime/mime/application/x-oryx-project.xml" ] ||
      echo "no type application/x-oryx-project" >>"$out" ;;
  man) LC_ALL=C.UTF-8 groff -ww -z -man "$file" >"$out" 2>&1 || echo "exit code $?" >>"$out" ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
if [ -s "$out" ]; then
  cat "$out"
  exit 1
fi
echo "$kind: $file passes"
