#!/usr/bin/env bash
# Starts tarvo on a display of its own with a session bus and the accessibility registry, and reads its outline
# from outside through AT-SPI, as a screen reader does.
# usage: test_atspi.sh TARVO_EXE SOURCE_DIR
set -euo pipefail
exe=$1
source=$2
scratch=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$scratch/display")"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

run() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  local bus=$!
  sleep 0.5
  # A copy, which the probe changes as another program would.
  cp "$source/examples/welcome.xml" "$scratch/welcome.xml"
  "$exe" --config-dir "$scratch/config" "$scratch/welcome.xml" >"$scratch/tarvo.log" 2>&1 &
  local app=$!
  local rc=0
  timeout 60 /usr/bin/python3 "$source/tests/a11y/atspi_probe.py" "Welcome to Tarvo" "level 2" "$scratch/welcome.xml" || rc=$?
  kill "$app" "$bus" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  return $rc
}
export -f run
export exe source scratch
dbus-run-session -- bash -c run 2>"$scratch/bus.log" || { cat "$scratch/bus.log" "$scratch/tarvo.log" >&2; exit 1; }
