#!/usr/bin/env bash
# Runs a check of the program on the accessibility bus, as a screen reader
# meets it: a session bus of its own, from which the accessibility bus and its
# registry start, and an X server of its own.
# Usage: run_on_bus.sh <check.py> <program>
set -euo pipefail
check=$1
program=$2
for tool in dbus-run-session xvfb-run /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing"
    exit 77
  fi
done
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  /usr/bin/python3 "$check" "$program"
