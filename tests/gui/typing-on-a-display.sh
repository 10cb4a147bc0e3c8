#!/usr/bin/env bash
# The program on a virtual X display, typed into with real key events, as a
# person uses it: widget tests on the offscreen platform deliver keys in ways
# a display does not, and a key lost between a click and an editor opening
# only shows here.
#
#   typing-on-a-display.sh MELDWERK_EXECUTABLE
#
# Exit 0 when the frame table holds what was typed, 1 when not, 77 (skipped)
# where there is no virtual display server or no xdotool.
set -euo pipefail

program="${1:?usage: typing-on-a-display.sh MELDWERK_EXECUTABLE}"
if [ ! -x "$program" ]; then
  echo "the display test cannot run: $program is not built"
  exit 1
fi

if [ "${MELDWERK_ON_DISPLAY:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "the display test is skipped: $tool is not installed (Debian packages xvfb, xauth, xdotool)"
      exit 77
    fi
  done
  # A display of its own, never the user's: the keys must not go elsewhere.
  exec env MELDWERK_ON_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi

# A portable copy: the folder beside the executable is the workspace.
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$program" "$work/meldwerk"
mkdir -p "$work/PROJECTS/Typing/bin"
printf '%s' '<Conf_Settings><lastproj><projectname>Typing</projectname></lastproj><lastinternet><enable_internet>0</enable_internet></lastinternet></Conf_Settings>' >"$work/Meldwerk.xml"
printf '%s' '<Par_Gen><CANType>0</CANType></Par_Gen>' >"$work/PROJECTS/Typing/ParGen.xml"

QT_QPA_PLATFORM=xcb "$work/meldwerk" >"$work/program.log" 2>&1 &
pid=$!

window() { timeout 20 xdotool search --sync --onlyvisible "$@" | head -1; }
main="$(window --pid "$pid")"
# "Receive CAN Frames" on the main window.
xdotool mousemove --window "$main" 165 218 click 1
dialog="$(window --name '^Receive CAN Frames$')"
# Wait until the dialog has stopped moving: on a busy machine it may be placed
# after it is first mapped, and every click below is relative to it.
geometry=""
for _ in $(seq 50); do
  sleep 0.2
  now="$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$now" = "$geometry" ] && break
  geometry="$now"
done
eval "$geometry"
sleep 0.5

# The table opens on the Cob-ID of row 1, selected. Click it, as a person
# picks a cell, and type at once, one key every 300 ms.
row_y() { echo $((Y + 69 + 20 + 20 * ($1 - 1) + 10)); }
xdotool mousemove $((X + 90)) "$(row_y 1)" click 1
xdotool type --delay 300 '0x181'
xdotool key Return Right
xdotool type --delay 300 '8'
xdotool key Return Right
xdotool type --delay 300 'Pump'
xdotool key Return
# Row 2 by the arrow keys, then a click on the selected cell and quick typing.
xdotool key Down Left Left
xdotool mousemove $((X + 90)) "$(row_y 2)" click 1
xdotool type '0x182'
xdotool key Return Right
xdotool type '8'
xdotool key Return
sleep 0.5
# OK saves the table.
xdotool mousemove $((X + 63)) $((Y + 337 - 40 + 20)) click 1
for _ in $(seq 50); do
  [ -f "$work/PROJECTS/Typing/RCobDef.xml" ] && break
  sleep 0.2
done

expected='<COBID><row CobID="0x181" Dimensin="8" CobType="2.0A (11 bits)" Mnemonic="Pump"/><row CobID="0x182" Dimensin="8" CobType="2.0A (11 bits)" Mnemonic=""/></COBID><!--SW_VERSION = 2.001-->'
actual="$(cat "$work/PROJECTS/Typing/RCobDef.xml" 2>/dev/null || echo '(no file: OK did not save the table)')"
if [ "$actual" != "$expected" ]; then
  echo "the frame table does not hold what was typed"
  echo "expected: $expected"
  echo "actual:   $actual"
  cat "$work/program.log"
  exit 1
fi
echo "the frame table holds every key typed"
