#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
"""The peer of "orvane-calc batch birth": the same rows reckoned as a
technical user would script it, with csv and dateutil.relativedelta.

Reads name,event,years,months,days rows (event dates month first) from the
file named, or standard input, and writes each row to standard output with
an estimated birth date added:  batch_peer.py [FILE]
"""
import csv
import sys
from datetime import date

from dateutil.relativedelta import relativedelta


def main():
    source = open(sys.argv[1], newline="", encoding="utf-8") if len(sys.argv) > 1 else sys.stdin
    reader = csv.reader(source)
    writer = csv.writer(sys.stdout, lineterminator="\n")
    header = next(reader)
    writer.writerow(header + ["answer", "error"])
    at = {name.strip().lower(): i for i, name in enumerate(header)}
    for row in reader:
        try:
            month, day, year = row[at["event"]].split("/")
            event = date(int(year), int(month), int(day))
            age = relativedelta(years=int(row[at["years"]]), months=int(row[at["months"]]),
                                days=int(row[at["days"]]))
            writer.writerow(row + [(event - age).strftime("Abt %d %B %Y"), ""])
        except ValueError as e:
            writer.writerow(row + ["", str(e)])


if __name__ == "__main__":
    main()
