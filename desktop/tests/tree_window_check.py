# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
"""Reads the tree window of a running `orvane TREE.ged` through the
accessibility interface: its title, its summary, and every cell of its
"Report" table, set against the command line's report of the same tree
(row for row, the rows with a problem first, each group in the report's
order). With an empty report file, the tree is none: the error box must say
so. For a transcription (.csv), the batch window's "Result" table against
the command line's batch output, the failed rows first.

tree_window_check.py TREE EXPECTED.csv   (run with DISPLAY and the AT-SPI bus set)
"""
import csv
import os
import re
import sys
import time

import pyatspi

tree, expected_csv = sys.argv[1], sys.argv[2]
name = os.path.basename(tree)
title = f"{name} \u2013 Orvane"


def fail(message):
    raise SystemExit(f"FAIL: {name}: {message}")


def app():
    # A loaded machine (a whole test run on every core) may take a while to
    # start the program and its accessibility bridge.
    for _ in range(600):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "orvane" and a.childCount:
                return a
        time.sleep(0.1)
    fail("orvane is not on the accessibility bus")


def find(acc, test):
    """The first object below `acc` (depth first) that passes `test`."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if test(child):
            return child
        found = find(child, test)
        if found is not None:
            return found
    return None


def window(test, what):
    for _ in range(300):
        a = app()
        for i in range(a.childCount):
            w = a.getChildAtIndex(i)
            if w is not None and test(w):
                return w
        time.sleep(0.1)
    fail(f"no {what}")


with open(expected_csv, newline="", encoding="utf-8") as f:
    records = list(csv.reader(f))

if not records:
    box = window(lambda w: w.getRoleName() in ("alert", "dialog"), "error box")
    texts = []
    find(box, lambda c: texts.append(c.name) and False)
    want = f"Cannot read {name}: not a GEDCOM file: it does not begin with 0 HEAD."
    if want not in texts:
        fail(f"the error box says {texts!r}, not {want!r}")
    print(f"ok: {name}: the error box")
    sys.exit(0)

header, rows = records[0], records[1:]
batch = name.endswith(".csv")
# A transcription's failed rows come first (its last column is the error);
# a tree's rows stand in the report's order, those with a problem marked.
# The last column is the failure or the problem: those rows first.
expected = [r for r in rows if r[-1]] + [r for r in rows if not r[-1]]
table_name = "Result" if batch else "Report"

w = window(lambda w: w.name == title, f"window {title!r}")
table = find(w, lambda c: c.name == table_name and c.getRoleName() == "table")
if table is None:
    fail(f"no table named {table_name!r}")
cells = table.queryTable()
for _ in range(600):
    if cells.nRows > 0:
        break
    time.sleep(0.1)
summary = find(w, lambda c: c.getRoleName() == "label" and
               re.match(r"[0-9,]+ rows? reckoned, " if batch else
                        r"[0-9,]+ (person|people), [0-9,]+ events?, ", c.name))
if summary is None:
    fail("no summary of the people")
if cells.nColumns != len(header):
    fail(f"{cells.nColumns} columns, not {len(header)}")
columns = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
if columns != header:
    fail(f"the columns are {columns}, not {header}")
if cells.nRows != len(expected):
    fail(f"{cells.nRows} rows, not the command line's {len(expected)}")
for r, want in enumerate(expected):
    got = [cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)]
    if got != want:
        fail(f"row {r}: {got} is not the command line's {want}")
print(f"ok: {name}: {len(expected)} rows, {summary.name}")
