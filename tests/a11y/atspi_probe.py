# Reads the running tarvo's outline through the AT-SPI registry, as a screen reader does, and checks what it finds.
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def find_tree(acc, depth=0):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_TREE:
            return child
        if depth < 12:
            found = find_tree(child, depth + 1)
            if found:
                return found
    return None


def fail(text):
    print("atspi_probe: " + text, file=sys.stderr)
    sys.exit(1)


desktop = pyatspi.Registry.getDesktop(0)
app = None
for _ in range(80):
    apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
    app = next((a for a in apps if a and a.name == "Tarvo"), None)
    tree = find_tree(app) if app else None
    if tree and tree.childCount > 0:
        break
    time.sleep(0.25)
else:
    fail("no Tarvo outline on the accessibility bus")

table = tree.queryTable()
if table.nRows != tree.childCount:
    fail("rows %d, children %d" % (table.nRows, tree.childCount))
headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
if headers[:2] != ["item", "priority"]:
    fail("headers %s" % headers)
rows = {tree.getChildAtIndex(i).name: tree.getChildAtIndex(i) for i in range(tree.childCount)}
expected = sys.argv[1]
if expected not in rows:
    fail("no row %r among %s" % (expected, list(rows)))
row = rows[expected]
if row.description != sys.argv[2]:
    fail("description %r" % row.description)
state = row.getState()
if not (state.contains(pyatspi.STATE_EXPANDABLE) and state.contains(pyatspi.STATE_EXPANDED)):
    fail("row %r is not told as an expanded branch" % expected)
if row.childCount != table.nColumns or row.getChildAtIndex(0).name != expected:
    fail("cells of %r" % expected)


def find(acc, test, depth=0):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if test(child):
            return child
        if depth < 14:
            found = find(child, test, depth + 1)
            if found:
                return found
    return None


def heard_after(keys, kinds, seconds=2.0):
    """The events of the given kinds that follow the keys typed into the focused window."""
    heard = []

    def listen(event):
        heard.append((event.type, event.source.name if event.source else None, event.detail1))

    pyatspi.Registry.registerEventListener(listen, *kinds)
    subprocess.run(["xdotool"] + keys, check=True)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() and False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listen, *kinds)
    return heard


# Down moves the selection; the reader is told the row that takes the focus.
subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Tarvo", "windowfocus", "--sync"], check=True)
names = [tree.getChildAtIndex(i).name for i in range(tree.childCount)]


def selected_rows():
    return [i for i in range(tree.childCount) if tree.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]


# A new window has no row selected yet; Home selects the first.
if not selected_rows():
    heard_after(["key", "Home"], ["object:state-changed:focused"], 0.5)
selected = selected_rows()
if len(selected) != 1:
    fail("selected rows %s" % selected)
heard = heard_after(["key", "Down"], ["object:state-changed:focused"])
focused = [name for (kind, name, on) in heard if on]
if names[selected[0] + 1] not in focused:
    fail("after Down the focus went to %s, not %r" % (focused, names[selected[0] + 1]))

# The note pane is named by its caption and holds the note editor.
pane = find(app, lambda a: a.name == "Note Editor")
if pane is None or find(pane, lambda a: a.name == "Note") is None:
    fail("no note pane named by its caption")

# The find bar's count is the text field's description, told as it changes.
heard = heard_after(["key", "ctrl+f", "type", "--delay", "50", "shed"],
                    ["object:property-change:accessible-description", "object:property-change:accessible-name"])
field = find(app, lambda a: a.name == "Find:" and a.getRole() == pyatspi.ROLE_TEXT)
if field is None:
    fail("no find field named by its label")
if not re.fullmatch(r"1 of [1-9][0-9]*", field.description):
    fail("find field description %r" % field.description)
if not any(kind.endswith("accessible-description") and name == "Find:" for (kind, name, _) in heard):
    fail("the count change was not told: %s" % heard)
# Another program changes the file: the bar that says so is an alert named by its message.
with open(sys.argv[3], "a", encoding="utf-8") as changed:
    changed.write("\n")
alert = None
for _ in range(40):
    alert = find(app, lambda a: a.getRole() == pyatspi.ROLE_ALERT and a.getState().contains(pyatspi.STATE_SHOWING))
    if alert:
        break
    time.sleep(0.25)
if alert is None or "was changed by another program" not in alert.name:
    fail("no alert for the changed file: %r" % (alert.name if alert else None))
buttons = sorted(alert.getChildAtIndex(i).name for i in range(alert.childCount)
                 if alert.getChildAtIndex(i).getRole() == pyatspi.ROLE_PUSH_BUTTON and
                 alert.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING))
if buttons != ["Ignore", "Reload"]:
    fail("alert buttons %s" % buttons)
print("atspi_probe: %d rows, headers %s, focus after Down on %r, find count %r" %
      (tree.childCount, headers, names[selected[0] + 1], field.description))
print("atspi_probe: alert %r with %s" % (alert.name, buttons))
