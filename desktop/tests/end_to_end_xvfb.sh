#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program under Xvfb, driven with real keystrokes: a birth date and
# an event date typed, "Age at Event" chosen, Auto Copy ticked, Enter pressed
# in the answer box; the answer is read back from the system clipboard. Then
# the about box is opened, and the Close button ends the program with exit
# code 0 while the box is showing.
set -u
orvane=$1
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb LC_ALL=C

"$orvane" >"$work/out.log" 2>&1 &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvane 1\.0b$' | head -1)
[[ -n $wid ]] || { echo "FAIL: the main window did not appear"; cat "$work/out.log"; exit 1; }
xdotool windowfocus --sync "$wid"
sleep 0.3

keys() { xdotool key --delay 40 "$@"; }
# The focus starts in Birth with its content selected. The dates are typed
# as they are written, separators and all.
xdotool type --delay 40 "03/15/1950"
keys Tab
xdotool type --delay 40 "03/15/1990"
# On to Update, then the arrow to "Age at Event", checked with Space.
keys Tab Tab Tab Tab Right space
# From the checked radio button: Auto Copy, ticked; then the answer box.
keys Tab space Tab Return
sleep 0.5

answer=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
status=0
if [[ $answer != "Years 40 Months 0 Days 0" ]]; then
  echo "FAIL: clipboard holds [$answer]"
  status=1
fi

# The window class is the one the desktop entry names, so that the desktop
# matches the window to its menu entry.
entry=$(dirname "${BASH_SOURCE[0]}")/../../data/org.orvane.Orvane.desktop
wm_class=$(grep '^StartupWMClass=' "$entry" | cut -d= -f2)
if ! xprop -id "$wid" WM_CLASS | grep -q "\"$wm_class\"\$"; then
  echo "FAIL: WM_CLASS $(xprop -id "$wid" WM_CLASS) is not StartupWMClass [$wm_class]"
  status=1
fi

# Answer -> About: Enter shows the about box beside the main window.
keys Tab Return
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About$' | head -1)
[[ -n $about ]] || { echo "FAIL: the about box did not appear"; status=1; }
# Back in the main window, Close ends the program while the box is open.
xdotool windowfocus --sync "$wid"
sleep 0.2
keys Tab Return
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: the program did not end on Close"
  status=1
else
  wait "$app_pid"
  code=$?
  app_pid=
  [[ $code == 0 ]] || { echo "FAIL: exit code $code"; status=1; }
fi
[[ $status == 0 ]] && echo "end-to-end under Xvfb: passed"
exit $status
