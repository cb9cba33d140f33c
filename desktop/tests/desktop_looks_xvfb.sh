#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 Orvane developers
# The real program under Xvfb in several desktop looks (Qt's plain look; a
# dark qt6ct colour scheme with a large general font; a light one with
# Liberation Sans; scale factors, one on a small screen), each read through
# the accessibility interface (AT-SPI) and through text recognition: the main
# window as it first shows inside the screen with every control inside it;
# then, enlarged, every control inside its window and overlapping no other,
# every text legible, in the main window and in the about box. desktop_looks_xvfb.sh ORVANE [PICTURES_DIR]
set -u
orvane=$1
pictures=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python=/usr/bin/python3
for tool in Xvfb xdotool import tesseract dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
bus=/usr/libexec/at-spi-bus-launcher
[[ -x $bus ]] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
qt6ct_plugin=$(find /usr/lib -path '*qt6/plugins/platformthemes/libqt6ct.so' 2>/dev/null | head -1)

work=$(mktemp -d)
[[ -n $pictures ]] || pictures=$work
trap 'rm -rf "$work"' EXIT
status=0

# run_look NAME SCHEME FONT SCALE [SCREEN]: SCHEME "none" for Qt's own look;
# SCREEN the size of the screen (2400x1800 unless given).
run_look() {
  local name=$1 scheme=$2 font=$3 scale=$4 screen=${5:-2400x1800}
  local cfg=$work/$name
  mkdir -p "$cfg/qt6ct"
  local env=(QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR="$scale"
             LC_ALL=C XDG_CONFIG_HOME="$cfg" XDG_RUNTIME_DIR="$cfg")
  chmod 700 "$cfg"
  if [[ $scheme != none ]]; then
    [[ -n $qt6ct_plugin ]] || { echo "skipped $name: qt6ct is not installed"; return 0; }
    cat >"$cfg/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$scheme.conf
custom_palette=true
style=Fusion

[Fonts]
general="$font,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,$(cut -d, -f2 <<<"$font"),-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
    env+=(QT_QPA_PLATFORMTHEME=qt6ct)
  fi
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$cfg/display" 2>/dev/null &
  local xvfb=$!
  for _ in $(seq 100); do [[ -s $cfg/display ]] && break; sleep 0.1; done
  env "${env[@]}" DISPLAY=":$(cat "$cfg/display")" dbus-run-session -- bash -c '
    "$1" --launch-immediately >/dev/null 2>&1 &
    bus=$!
    "$2" >"$5/orvane.log" 2>&1 &
    app=$!
    timeout 20 xdotool search --sync --onlyvisible --name "^Orvane 1\.0b$" >/dev/null
    timeout 60 "$3" "$4/desktop_looks_check.py" "$6" "$7" "$8"
    rc=$?
    kill $app $bus 2>/dev/null
    exit $rc' _ "$bus" "$orvane" "$python" "$here" "$cfg" "$name" "$pictures" "$scale" 2>"$cfg/session.log"
  local rc=$?
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  if ((rc != 0)); then
    echo "FAIL: look $name"
    cat "$cfg/orvane.log" "$cfg/session.log" | grep -v -e 'fd limit' -e XDG_RUNTIME | tail -20
    status=1
  fi
}

run_look plain none "" 1
run_look dark-14pt darker "DejaVu Sans,14" 1
run_look light-liberation-14pt airy "Liberation Sans,14" 1
run_look dark-11pt-scale-1.5 darker "DejaVu Sans,11" 1.5
run_look plain-scale-2 none "" 2 1280x1024
run_look light-liberation-9pt airy "Liberation Sans,9" 1
exit $status
