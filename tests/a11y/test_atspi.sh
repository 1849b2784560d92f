#!/usr/bin/env bash
# Starts tarvo on a display of its own with a session bus and the accessibility registry, and reads its outline
# from outside through AT-SPI, as a screen reader does.
# usage: test_atspi.sh TARVO_EXE SOURCE_DIR
set -euo pipefail
exe=$1
source=$2
# shellcheck source=../testsupport/owndisplay.sh
source "$source/tests/testsupport/owndisplay.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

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
