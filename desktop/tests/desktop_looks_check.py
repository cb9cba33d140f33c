# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
"""Reads the running Orvane windows through the accessibility interface and
their pictures through text recognition, and checks that they are whole and
legible: every control inside its window, no two controls overlapping that
do not overlap as designed, and the texts readable.

desktop_looks_check.py LOOK OUTDIR SCALE   (run with DISPLAY and the AT-SPI bus
set; SCALE is the QT_SCALE_FACTOR of the look)
"""
import difflib
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

look, outdir, scale = sys.argv[1], sys.argv[2], float(sys.argv[3])
failures = []


def fail(message):
    failures.append(f"{look}: {message}")


def app():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "orvane" and a.childCount:
                return a
        time.sleep(0.1)
    raise SystemExit(f"FAIL: {look}: orvane is not on the accessibility bus")


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def leaves(acc, found):
    """The controls of a window: its accessible objects with a role of their own."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() in ("filler", "panel"):
            leaves(child, found)
        else:
            found.append(child)
            leaves(child, found)
    return found


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and
            inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3])


def window(title):
    for _ in range(100):
        a = app()
        for i in range(a.childCount):
            w = a.getChildAtIndex(i)
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        time.sleep(0.1)
    raise SystemExit(f"FAIL: {look}: no window {title!r}")


def check_window(title, expected, framing, readable, picture):
    w = window(title)
    frame = extents(w)
    controls = [(c.getRoleName(), c.name, extents(c)) for c in leaves(w, [])]
    names = {name for _, name, _ in controls}
    for name in expected:
        if name not in names:
            fail(f"{title}: no control named {name!r} (have {sorted(names)})")
    for role, name, e in controls:
        if e[2] <= 0 or e[3] <= 0:
            fail(f"{title}: {role} {name!r} has no size: {e}")
        elif not inside(e, frame):
            fail(f"{title}: {role} {name!r} {e} lies outside the window {frame}")
    for i, (role_a, name_a, a) in enumerate(controls):
        for role_b, name_b, b in controls[i + 1:]:
            # A frame lies beneath the controls it frames; the hidden heading
            # lies beneath the frame as designed.
            if role_a in framing or role_b in framing or "Calculate" in (name_a, name_b):
                continue
            if overlap(a, b):
                fail(f"{title}: {role_a} {name_a!r} {a} overlaps {role_b} {name_b!r} {b}")
    # The window's picture; each control's text read from its part of it,
    # enlarged for the recogniser.
    pattern = "^" + re.escape(title) + "$"
    wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["import", "-window", wid, picture], check=True)
    for role, name, e in controls:
        if role not in readable or not name.strip() or name == "Calculate":
            continue  # the heading beneath the frame is hidden as designed
        # Inside a button's frame, whose edges the recogniser would take for
        # letters.
        inset = 3 if role == "push button" else 0
        crop = [round(v * scale) for v in (e[2] - 2 * inset, e[3] - 2 * inset,
                                             e[0] - frame[0] + inset, e[1] - frame[1] + inset)]
        part = f"{picture[:-4]}-part.png"
        subprocess.run(["convert", picture, "-crop", "{}x{}+{}+{}".format(*crop), "+repage",
                        "-colorspace", "Gray", "-resize", "400%", part], check=True)
        read = subprocess.run(["tesseract", part, "-", "--psm", "6"], capture_output=True,
                              text=True).stdout
        said = re.sub(r"[^a-z0-9]", "", read.lower())
        meant = re.sub(r"[^a-z0-9]", "", name.lower())
        likeness = max((difflib.SequenceMatcher(None, said[i:i + len(meant)], meant).ratio()
                        for i in range(max(1, len(said) - len(meant) + 1))), default=0)
        if likeness < 0.8:
            fail(f"{title}: {role} {name!r} is not legible: read {read.strip()!r}")


def check_first_showing(title):
    """The window as it first shows: inside the screen, every control inside it."""
    w = window(title)
    frame = extents(w)
    screen = [int(v) for v in subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                             text=True).stdout.split()]
    shown = [round(v * scale) for v in frame]
    if shown[0] < 0 or shown[1] < 0 or shown[0] + shown[2] > screen[0] or \
            shown[1] + shown[3] > screen[1]:
        fail(f"{title}: the window {shown} lies partly off the screen {screen}")
    for c in leaves(w, []):
        if c.getRoleName() == "scroll bar" and c.getState().contains(pyatspi.STATE_SHOWING):
            fail(f"{title}: opens with a scroll bar")
        elif not inside(extents(c), frame):
            fail(f"{title}: {c.getRoleName()} {c.name!r} {extents(c)} is not inside the window "
                 f"{frame} as it opens")


def check_accessibility(title):
    """What a screen reader reads of the main window, and hears after Update."""
    w = window(title)
    if w.getRoleName() != "frame":
        fail(f"{title}: the main window is a {w.getRoleName()!r}, not a frame")
    controls = {c.name: c for c in leaves(w, [])}
    for name in ("Date of birth", "Date of event"):
        c = controls.get(name)
        if c is None or c.description != "month/day/year":
            fail(f"{title}: {name!r} is not described by its order: "
                 f"{c.description if c else None!r}")
    for name in ("Age at Event", "Birth Date", "Event Date"):
        c = [x for x in leaves(w, []) if x.name == name and x.getRoleName() == "radio button"]
        parent = c[0].parent if c else None
        if parent is None or parent.name != "Calculate" or parent.getRoleName() != "panel":
            fail(f"{title}: the mode button {name!r} is not in the panel 'Calculate'")
    # The caret of a masked field is a caret, not a selection of one cell.
    carets = []

    def moved(event):
        if event.source is not None and event.source.name == "Date of birth":
            carets.append(event.detail1)

    pyatspi.Registry.registerEventListener(moved, "object:text-caret-moved")
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvane 1\\.0b$",
                    "windowfocus", "--sync"], check=True, capture_output=True)
    time.sleep(0.3)
    birth = controls["Date of birth"].queryText()
    if birth.getNSelections() != 1:
        fail(f"{title}: Date of birth, focused by the window, shows no selection")
    subprocess.run(["xdotool", "key", "Home", "Right", "Right"], check=True)
    context = GLib.MainContext.default()
    for _ in range(300):
        if carets and carets[-1] == 3:
            break
        context.iteration(False)
        time.sleep(0.01)
    pyatspi.Registry.deregisterEventListener(moved, "object:text-caret-moved")
    if (birth.caretOffset, birth.getNSelections()) != (3, 0) or not carets or carets[-1] != 3:
        fail(f"{title}: the caret of Date of birth: offset {birth.caretOffset}, "
             f"{birth.getNSelections()} selections, moves told {carets}")
    subprocess.run(["xdotool", "key", "Home"], check=True)

    # The answer of an Update pressed with Alt+U in a date field is told to a
    # listener as a screen reader listens, though the answer box has no focus.
    heard = []

    def listen(event):
        if event.source is not None and event.source.name == "Answer":
            heard.append(event.source.description)

    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-description")
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvane 1\\.0b$",
                    "windowfocus", "--sync"], check=True, capture_output=True)
    time.sleep(0.3)
    # Dates typed as they are written, separators and all.
    subprocess.run(["xdotool", "type", "--delay", "30", "03/15/1950"], check=True)
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "30", "03/15/1990"], check=True)
    controls["Age at Event"].queryAction().doAction(0)
    subprocess.run(["xdotool", "key", "alt+u"], check=True)
    for _ in range(500):
        if heard:
            break
        context.iteration(False)
        time.sleep(0.01)
    pyatspi.Registry.deregisterEventListener(listen,
                                             "object:property-change:accessible-description")
    if heard != ["Years 40 Months 0 Days 0"]:
        fail(f"{title}: the answer was told as {heard!r}")


check_first_showing("Orvane 1.0b")
check_accessibility("Orvane 1.0b")
# Large enough to show every control whole.
subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Orvane 1\\.0b$",
                "windowsize", "--sync", "1000", "600"], check=True, capture_output=True)
time.sleep(0.5)

check_window("Orvane 1.0b",
             ["Date Of  Birth", "Date Of Event", "Age at Event", "Years", "Months", "Days",
              "Date of birth", "Date of event", "Update", "Answer", "Age at Event", "Birth Date",
              "Event Date", "Auto Copy To Clipboard ", "About", "Close"],
             {"frame"},
             {"label", "push button", "radio button", "check box"},
             f"{outdir}/{look}-main.png")
# The about box, opened with the About button.
subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orvane 1\\.0b$",
                "windowfocus", "--sync"], check=True, capture_output=True)
about = [c for c in leaves(window("Orvane 1.0b"), []) if c.name == "About"][0]
about.queryAction().doAction(0)
check_window("About",
             ["Orvane", "Version 1.0b", "Close About", "orvane@example.org"],
             {"frame"},
             {"label", "push button"},
             f"{outdir}/{look}-about.png")

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print(f"ok: {look}")
