#!/usr/bin/env bash
# Starts tarvo on a display of its own with a session bus and a real notification daemon (dunst), and follows its
# reminders from outside: the missed ones listed once at the start, the Notify call of an item due a minute ahead
# (seen with dbus-monitor), and Snooze and Done chosen through the daemon's context menu. The settings ask for a
# snooze of one minute (Reminders/SnoozeMinutes, ten by default), so that the snoozed item's second reminder is
# seen too.
# usage: test_reminders.sh TARVO_EXE SOURCE_DIR
set -euo pipefail
exe=$1
source=$2
# shellcheck source=../testsupport/owndisplay.sh
source "$source/tests/testsupport/owndisplay.sh"

# Dates are handheld times: seconds since the epoch plus a constant.
offset=2082819600
now=$(date +%s)
due_soon=$((now + 60 + offset))
missed=$((now - 3600 + offset))
item() { # title due attributes
  printf '<item deleted="0" uniqueID="0" %s><title>%s</title><hhStartTime>0</hhStartTime>' "$3" "$1"
  printf '<hhTargetTime>%s</hhTargetTime><hhFinishTime>0</hhFinishTime><hhCreateTime>3849003600</hhCreateTime></item>' "$2"
}
{
  printf '<?xml version="1.0" encoding="utf-8"?><VedovoZovoVudo>'
  item "Water the plants" "$due_soon" 'checked="no"'
  item "Call the bank" "$due_soon" 'checked="no" repeat="FREQ=WEEKLY"'
  item "Pay the rent" "$missed" 'checked="no"'
  item "Post the letter" "$missed" 'checked="no"'
  item "Old and done" "$missed" 'checked="yes"'
  printf '</VedovoZovoVudo>\n'
} >"$scratch/plan.xml"
mkdir -p "$scratch/config"
# The last run two hours ago: the two open items due an hour ago were missed.
printf '[Reminders]\nLastRun=%s\nSnoozeMinutes=1\n' "$(date -u -d @$((now - 7200)) +%Y-%m-%dT%H:%M:%SZ)" \
  >"$scratch/config/Tarvo.ini"

# The daemon's context menu lists the actions on standard input; this picks the one the test wants.
cat >"$scratch/pick" <<PICK
#!/bin/sh
cat >>"$scratch/menu.txt"
grep -m1 -F "\$(cat "$scratch/want")" "$scratch/menu.txt"
touch "$scratch/picked"
PICK
chmod +x "$scratch/pick"
cat >"$scratch/dunstrc" <<RC
[global]
    dmenu = $scratch/pick
    follow = none
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
RC

run() {
  dunst -config "$scratch/dunstrc" >"$scratch/dunst.log" 2>&1 &
  local daemon=$!
  dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
    >"$scratch/monitor.log" 2>&1 &
  local monitor=$!
  # The daemon owns the service name before Tarvo asks for it.
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  "$exe" --config-dir "$scratch/config" "$scratch/plan.xml" >"$scratch/tarvo.log" 2>&1 &
  local app=$!
  local rc=0
  check() { # what it says, then the test
    local what=$1; shift
    if ! "$@"; then echo "FAILED: $what" >&2; rc=1; fi
  }
  waitfor() { # seconds pattern file
    for _ in $(seq $(($1 * 10))); do grep -q -- "$2" "$3" 2>/dev/null && return 0; sleep 0.1; done
    return 1
  }
  check "one notification lists the missed reminders" waitfor 20 "2 reminders while Tarvo was closed" "$scratch/monitor.log"
  check "the missed list names them" waitfor 1 "Pay the rent" "$scratch/monitor.log"
  check "a checked item is not missed" bash -c "! grep -q 'Old and done' '$scratch/monitor.log'"
  check "the reminder a minute ahead is a Notify call" waitfor 90 '"Water the plants"' "$scratch/monitor.log"
  check "the second reminder too" waitfor 5 '"Call the bank"' "$scratch/monitor.log"
  check "with the actions Open, Snooze and Done" grep -q '"Snooze"' "$scratch/monitor.log"
  check "no missed summary a second time" test "$(grep -c 'while Tarvo was closed' "$scratch/monitor.log")" -eq 1
  sleep 1
  choose() { # one menu at a time: the daemon refuses a second while one is open
    rm -f "$scratch/picked"
    echo "$1" >"$scratch/want"
    timeout 10 dunstctl context || true
    for _ in $(seq 50); do [ -e "$scratch/picked" ] && break; sleep 0.1; done
    sleep 0.5
  }
  choose "#Snooze (Water the plants)"
  choose "#Done (Call the bank)"
  # Done checks the repeating item, which moves on a week and logs the occurrence; the recovery copy shows the
  # document as it now stands.
  for _ in $(seq 300); do grep -qs completionLog "$scratch/config/recovery"/* && break; sleep 0.1; done
  check "Done moved the repeating item on" bash -c "grep -qs completionLog '$scratch/config/recovery'/*"
  local copy
  copy=$(ls "$scratch/config/recovery"/*.xml 2>/dev/null | head -1)
  check "Snooze left its item open" bash -c "grep -o '<item[^>]*><title>Water the plants' '$copy' | grep -q 'checked=\"no\"'"
  check "the due date moved a week" grep -q "<hhTargetTime>$((due_soon + 7 * 86400))</hhTargetTime>" "$copy"
  # Snooze sent nothing at once; a minute on, the snoozed item reminds again, and the one done does not.
  reminders_of() { grep -c -F "string \"$1\"" "$scratch/monitor.log" || true; }
  check "Snooze sent no second reminder at once" test "$(reminders_of 'Water the plants')" -eq 1
  waitcount() { # seconds count title
    for _ in $(seq $(($1 * 10))); do [ "$(reminders_of "$3")" -ge "$2" ] && return 0; sleep 0.1; done
    return 1
  }
  check "the snoozed item reminds again" waitcount 90 2 'Water the plants'
  check "with its actions again" test "$(grep -c '"Snooze"' "$scratch/monitor.log")" -ge 3
  check "the item done does not remind again" test "$(reminders_of 'Call the bank')" -eq 1
  # The document has unsaved changes, so an ordinary end would ask about them; nothing of it is kept.
  kill -KILL "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  kill "$monitor" "$daemon" 2>/dev/null || true
  if [ $rc -ne 0 ]; then
    echo "--- menu" >&2; cat "$scratch/menu.txt" >&2 || true
    echo "--- monitor" >&2; cat "$scratch/monitor.log" >&2
    echo "--- tarvo" >&2; cat "$scratch/tarvo.log" >&2
    echo "--- dunst" >&2; cat "$scratch/dunst.log" >&2
  fi
  return $rc
}
export -f run
export exe source scratch due_soon
dbus-run-session -- bash -c run 2>"$scratch/bus.log" || { cat "$scratch/bus.log" >&2; exit 1; }
