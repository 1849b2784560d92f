#!/usr/bin/python3
"""Reads an iCalendar file with the icalendar package and prints one line per VTODO, fields separated by '|':
UID, SUMMARY, DESCRIPTION, DTSTART and DUE as Unix times, STATUS, COMPLETED, PRIORITY, PERCENT-COMPLETE,
CATEGORIES (joined by ','), RELATED-TO, and the first five occurrences of RRULE from DUE expanded by dateutil."""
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


with open(sys.argv[1], "rb") as source:
    calendar = icalendar.Calendar.from_ical(source.read())
for todo in calendar.walk("VTODO"):
    fields = [str(todo.get("UID", "")), str(todo.get("SUMMARY", "")), str(todo.get("DESCRIPTION", "")),
              stamp(todo, "DTSTART"), stamp(todo, "DUE"), str(todo.get("STATUS", "")), stamp(todo, "COMPLETED"),
              str(todo.get("PRIORITY", "")), str(todo.get("PERCENT-COMPLETE", "")), categories(todo),
              str(todo.get("RELATED-TO", "")), occurrences(todo)]
    print("|".join(f.replace("\n", "\\n") for f in fields))
