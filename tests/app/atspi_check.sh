#!/usr/bin/env bash
# Runs the window on a private X server (Xvfb) and a private D-Bus session, with Qt's AT-SPI
# bridge on, and lets atspi_check.py read it as a screen reader would.
# Usage: atspi_check.sh QUADRA_EXE
set -euo pipefail
quadra=$1
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z ${ATSPI_CHECK_INSIDE:-} ]]; then
    export ATSPI_CHECK_INSIDE=1
    exec dbus-run-session -- bash "$0" "$@"
fi

# Xvfb picks a free display and writes its number on the descriptor given.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
trap 'kill ${app:-} "$xvfb" 2>/dev/null || true' EXIT
read -r -t 20 -u "$displayfd" number
export DISPLAY=:$number

# Qt only speaks AT-SPI when a screen reader asks for it, or always with this variable.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$quadra" &
app=$!
/usr/bin/python3 "$here/atspi_check.py"
