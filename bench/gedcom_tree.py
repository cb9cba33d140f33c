#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
"""Writes a GEDCOM 5.5.1 tree of N people (default 100,000) to standard
output: couples with children, births, baptisms, deaths and burials with
ages, censuses, residences, occupations, names with accents, notes with
continuation lines and source citations, in about 500 bytes a person.
Seeded, so every run writes the same file.

    bench/gedcom_tree.py [N] > tree.ged
"""
import random
import sys

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]
GIVEN = ["John", "Mary", "William", "Élise", "Thomas", "Anne", "José", "Margaret", "Søren", "Ann"]
SURNAMES = ["Smith", "Brontë", "Jones", "Müller", "Taylor", "Nowak", "Brown", "García"]


def date(rng, year):
    r = rng.random()
    if r < 0.7:
        return f"{rng.randint(1, 28)} {rng.choice(MONTHS)} {year}"
    if r < 0.85:
        return f"ABT {year}"
    if r < 0.95:
        return f"{rng.choice(MONTHS)} {year}"
    return f"BET {year} AND {year + 2}"


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    rng = random.Random(12)
    out = sys.stdout
    w = out.write
    w("0 HEAD\n1 SOUR BENCH\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n")
    w("0 @S1@ SOUR\n1 TITL Parish registers\n")
    families = n // 3
    for i in range(1, n + 1):
        born = rng.randint(1700, 1900)
        w(f"0 @I{i}@ INDI\n1 NAME {rng.choice(GIVEN)} /{rng.choice(SURNAMES)}/\n")
        w(f"1 SEX {rng.choice('MF')}\n")
        if rng.random() < 0.8:
            w(f"1 BIRT\n2 DATE {date(rng, born)}\n2 PLAC Leeds, Yorkshire, England\n")
            w("2 SOUR @S1@\n3 PAGE folio 12, entry 7\n")
        w(f"1 CHR\n2 DATE {date(rng, born)}\n")
        age = rng.randint(0, 90)
        w(f"1 CENS\n2 DATE 6 JUN {born + 41}\n2 AGE {rng.choice(['40y', '41y 2m', '76', '40y 0m 0d'])}\n")
        w(f"1 OCCU Weaver\n2 DATE {born + 20}\n")
        w(f"1 DEAT\n2 DATE {date(rng, born + age)}\n2 AGE {age}y\n")
        w(f"1 BURI\n2 DATE {date(rng, born + age)}\n")
        w("1 NOTE Recorded in the register of the parish church, in a hand that is\n")
        w("2 CONC  hard to read in places.\n2 CONT A second line of the note.\n")
        if i <= families * 2:
            w(f"1 FAMS @F{(i + 1) // 2}@\n")
        w(f"1 _UID {rng.getrandbits(64):016X}\n")
    for f in range(1, families + 1):
        w(f"0 @F{f}@ FAM\n1 HUSB @I{2 * f - 1}@\n1 WIFE @I{2 * f}@\n")
        child = 2 * families + f
        if child <= n:
            w(f"1 CHIL @I{child}@\n")
        w(f"1 MARR\n2 DATE {date(rng, rng.randint(1720, 1920))}\n2 HUSB\n3 AGE 25y\n2 WIFE\n3 AGE 22y\n")
    w("0 TRLR\n")


main()
