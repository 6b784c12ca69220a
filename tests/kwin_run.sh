#!/usr/bin/env bash
# Runs a command as a Wayland client of KDE Plasma's compositor, kwin, nested in
# an X server of its own. Fails, and shows kwin's log, when kwin does not start.
source "$(dirname "$0")/desktop_session.sh"

start_x_server
# The installed binary carries a file capability that a container may refuse to
# grant, which makes it fail to start; a copy carries none.
cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
start kwin env DISPLAY="$x_display" XDG_RUNTIME_DIR="$runtime" \
  dbus-run-session -- "$runtime/kwin_wayland" --x11-display "$x_display" --socket "$wayland_socket" \
  --width "${screen_size%x*}" --height "${screen_size#*x}" --no-lockscreen
await_wayland kwin
run_wayland_client "$@"
