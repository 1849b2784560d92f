# Reads the running tarvo's outline through the AT-SPI registry, as a screen reader does, and checks what it finds.
import sys
import time

import pyatspi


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
print("atspi_probe: %d rows, headers %s" % (tree.childCount, headers))
