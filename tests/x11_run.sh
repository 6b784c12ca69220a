#!/usr/bin/env bash
# Runs a command as an X client on an X server of its own with a window manager,
# openbox, as an X desktop runs the program. Fails, and shows the log, when the
# X server or the window manager does not start.
source "$(dirname "$0")/desktop_session.sh"

start_x_server
start openbox env DISPLAY="$x_display" openbox --sm-disable
await openbox sh -c "DISPLAY=$x_display xprop -root _NET_SUPPORTING_WM_CHECK | grep -q \"window id\""
status=0
DISPLAY="$x_display" QT_QPA_PLATFORM=xcb KESTRA_TEST_X_DISPLAY="$x_display" "$@" || status=$?
exit $status
