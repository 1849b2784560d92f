#!/usr/bin/python3
"""Reads an iCalendar file with the icalendar package and prints one line per VTODO, fields separated by '|':
UID, SUMMARY, DESCRIPTION, DTSTART and DUE as Unix times, STATUS, COMPLETED, PRIORITY, PERCENT-COMPLETE,
CATEGORIES (joined by ','), RELATED-TO, the first five occurrences of RRULE from DUE expanded by dateutil, and the
VALARMs joined by ';', each "ACTION TRIGGER RELATED DESCRIPTION" (TRIGGER in seconds from the start or end, or a Unix
time)."""
import sys

import icalendar
from dateutil import rrule


def stamp(component, name):
    value = component.get(name)
    return str(int(value.dt.timestamp())) if value is not None else ""


def categories(component):
    found = component.get("CATEGORIES")
    if found is None:
        return ""
    found = found if isinstance(found, list) else [found]
    names = []
    for entry in found:
        names.extend(str(c) for c in entry.cats)
    return ",".join(names)


def occurrences(component):
    rule = component.get("RRULE")
    due = component.get("DUE")
    if rule is None or due is None:
        return ""
    expanded = rrule.rrulestr(rule.to_ical().decode(), dtstart=due.dt)
    times = []
    for when in expanded:
        times.append(str(int(when.timestamp())))
        if len(times) == 5:
            break
    return " ".join(times)


def alarms(component):
    found = []
    for alarm in component.walk("VALARM"):
        trigger = alarm.get("TRIGGER")
        # A duration before or after its start or end, or a time of its own.
        offset = trigger.dt if trigger is not None else None
        seconds = "" if offset is None else str(int(offset.total_seconds() if hasattr(offset, "total_seconds")
                                                    else offset.timestamp()))
        related = trigger.params.get("RELATED", "START") if trigger is not None else ""
        found.append(" ".join([str(alarm.get("ACTION", "")), seconds, related, str(alarm.get("DESCRIPTION", ""))]))
    return ";".join(found)


with open(sys.argv[1], "rb") as source:
    calendar = icalendar.Calendar.from_ical(source.read())
for todo in calendar.walk("VTODO"):
    fields = [str(todo.get("UID", "")), str(todo.get("SUMMARY", "")), str(todo.get("DESCRIPTION", "")),
              stamp(todo, "DTSTART"), stamp(todo, "DUE"), str(todo.get("STATUS", "")), stamp(todo, "COMPLETED"),
              str(todo.get("PRIORITY", "")), str(todo.get("PERCENT-COMPLETE", "")), categories(todo),
              str(todo.get("RELATED-TO", "")), occurrences(todo), alarms(todo)]
    print("|".join(f.replace("\n", "\\n") for f in fields))
