#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program under Xvfb with a window manager (openbox), which frames
# the windows: the main window's outer frame stands at 221, 383 and measures
# 311 x 204; the about box is centred on its first showing by its outer size;
# Escape leaves it, Alt+F4 hides it and the program goes on; Alt+F4 on the
# main window ends the program with exit code 0. At scale 2 the window opens
# moved just enough to lie on the screen.
set -u
orvane=$1
for tool in Xvfb xdotool xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null
  [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb LC_ALL=C
openbox --config-file /dev/null >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 1

# outer WID: "left top width height" of the window's frame, from its client
# geometry and the frame extents that the window manager publishes.
outer() {
  local info extents x y w h l r t b
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

"$orvane" >"$work/out.log" 2>&1 &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvane 1\.0b$' | head -1)
[[ -n $wid ]] || { echo "FAIL: the main window did not appear"; cat "$work/out.log"; exit 1; }
sleep 1
main=$(outer "$wid")
[[ $main == "221 383 311 204" ]] || fail "main window's outer frame is [$main], want [221 383 311 204]"

# The About button, by a click.
xdotool mousemove --window "$wid" 270 20 click 1
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About$' | head -1)
[[ -n $about ]] || { echo "FAIL: the about box did not appear"; exit 1; }
sleep 1
read -r left top width height <<<"$(outer "$about")"
want_left=$(((1024 - width) / 2)) want_top=$(((768 - height) / 2))
[[ $left == "$want_left" && $top == "$want_top" ]] ||
  fail "about box's frame at $left,$top, want the centre $want_left,$want_top"

xdotool windowfocus --sync "$about"
xdotool key Escape
sleep 0.3
xdotool search --onlyvisible --name '^About$' >/dev/null || fail "Escape hid the about box"
xdotool key alt+F4
sleep 0.5
xdotool search --onlyvisible --name '^About$' >/dev/null && fail "Alt+F4 left the about box showing"
kill -0 "$app_pid" 2>/dev/null || fail "Alt+F4 on the about box ended the program"

xdotool windowfocus --sync "$wid"
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "Alt+F4 on the main window did not end the program"
else
  wait "$app_pid"
  code=$?
  app_pid=
  [[ $code == 0 ]] || fail "exit code $code after Alt+F4"
fi
# At scale 2 the screen is 512 x 384 of the window's pixels: the stored
# place would put the frame off the screen's right and bottom edges, so the
# window opens moved up and left just enough, its frame whole on the screen
# and its size as stored.
QT_SCALE_FACTOR=2 "$orvane" >"$work/out2.log" 2>&1 &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvane 1\.0b$' | head -1)
if [[ -z $wid ]]; then
  fail "at scale 2 the main window did not appear"
else
  sleep 1
  read -r left top width height <<<"$(outer "$wid")"
  ((left >= 0 && top >= 0 && left + width <= 1024 && top + height <= 768)) ||
    fail "at scale 2 the main window's frame [$left $top $width $height] is not on the 1024 x 768 screen"
  # Just enough: against the right and the bottom edge (give or take the
  # rounding of the frame to the window's pixels), the stored size kept.
  ((left + width >= 1022 && top + height >= 766 && width >= 620 && height >= 406)) ||
    fail "at scale 2 the main window's frame [$left $top $width $height] was moved further than needed"
fi
kill "$app_pid" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=

((failures == 0)) && echo "under a window manager: passed"
exit $((failures > 0))
