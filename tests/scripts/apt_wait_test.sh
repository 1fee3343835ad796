#!/usr/bin/env bash
# The set-up scripts' apt calls: with another package manager holding a lock
# they say so in one line, call apt-get only once it has let go, and go on;
# a call refused for the package lists' lock is tried again. A stand-in for
# apt-get and lock files of its own keep the real apt out of it.
set -euo pipefail
helper=$1
work=$(mktemp -d)
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export ORYX_APT_LOCKS="$work/lock-frontend $work/lists-lock"
export ORYX_APT_GET="$work/apt-get"
export ORYX_APT_POLL=0.1
touch "$work/lock-frontend" "$work/lists-lock"
# The stand-in notes each call; a file "refuse" makes the next call fail as
# apt-get does when the lists' lock is taken, a file "break" as it does for
# another cause.
cat >"$ORYX_APT_GET" <<STANDIN
#!/bin/sh
echo "\$*" >>"$work/calls"
if [ -e "$work/refuse" ]; then
  rm "$work/refuse"
  echo "E: Could not get lock $work/lists-lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -e "$work/break" ]; then
  echo "E: Unable to locate package nothing-of-the-kind" >&2
  exit 100
fi
echo "done"
STANDIN
chmod +x "$ORYX_APT_GET"

calls() { [ -e "$work/calls" ] && wc -l <"$work/calls" || echo 0; }
waiting_lines() { grep -c "^Waiting for another package manager" "$1" || true; }
# Polls for a condition, failing after a minute: never passes by waiting.
eventually() {
  local end=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}
# A process holding aLock with a POSIX record lock, as apt and dpkg do; it
# lets go when killed.
hold() {
  python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
while True:
    time.sleep(60)
' "$1" "$work/held" &
  holder=$!
  eventually test -e "$work/held"
}
let_go() {
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  holder=""
  rm -f "$work/held"
}

echo "== no other package manager: apt-get runs at once, without a word"
(. "$helper" && apt_get update -qq) >"$work/out" 2>&1 || fail "the call failed: $(cat "$work/out")"
[ "$(calls)" -eq 1 ] || fail "apt-get ran $(calls) times, not once"
grep -q -- "-o DPkg::Lock::Timeout=600 update -qq" "$work/calls" || fail "apt-get got: $(cat "$work/calls")"
[ "$(waiting_lines "$work/out")" -eq 0 ] || fail "it said it waited: $(cat "$work/out")"
grep -qx "done" "$work/out" || fail "apt-get's output was lost: $(cat "$work/out")"
rm -f "$work/calls"

for lock in lock-frontend lists-lock; do
  echo "== another package manager holds $lock: one line, then apt-get once it has gone"
  hold "$work/$lock"
  (. "$helper" && apt_get install -y -qq something) >"$work/out" 2>&1 &
  call=$!
  line="Waiting for another package manager (python3, process $holder) to finish…"
  eventually grep -qxF "$line" "$work/out" || fail "no line '$line' in: $(cat "$work/out")"
  # Ten looks at the locks while the holder stays: none of them calls apt-get
  # or says it again.
  sleep 1
  [ "$(calls)" -eq 0 ] || fail "apt-get ran while $lock was held"
  let_go
  if wait "$call"; then :; else fail "the call failed once $lock was free: $(cat "$work/out")"; fi
  [ "$(calls)" -eq 1 ] || fail "apt-get ran $(calls) times, not once"
  grep -q "install -y -qq something" "$work/calls" || fail "apt-get got: $(cat "$work/calls")"
  [ "$(waiting_lines "$work/out")" -eq 1 ] || fail "not one waiting line: $(cat "$work/out")"
  rm -f "$work/calls"
done

echo "== the lists' lock taken between the look and the call: said, and tried again"
touch "$work/refuse"
(. "$helper" && apt_get update -qq) >"$work/out" 2>&1 || fail "the call failed: $(cat "$work/out")"
[ "$(calls)" -eq 2 ] || fail "apt-get ran $(calls) times, not twice"
grep -qxF "Waiting for another package manager (apt-get, process 4242) to finish…" "$work/out" ||
  fail "apt's holder not named: $(cat "$work/out")"
rm -f "$work/calls"

echo "== another failure: told, not tried again"
touch "$work/break"
if (. "$helper" && apt_get install -y nothing-of-the-kind) >"$work/out" 2>&1; then
  fail "a failed apt-get counted as done"
fi
[ "$(calls)" -eq 1 ] || fail "apt-get ran $(calls) times, not once"
grep -q "Unable to locate package" "$work/out" || fail "apt's error was lost: $(cat "$work/out")"
[ "$(waiting_lines "$work/out")" -eq 0 ] || fail "it said it waited: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
