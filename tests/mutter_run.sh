#!/usr/bin/env bash
# Runs a command as a Wayland client of GNOME's compositor, mutter, nested in an
# X server of its own. Fails, and shows mutter's log, when mutter does not start.
source "$(dirname "$0")/desktop_session.sh"

start_x_server
# mutter wants a session bus; its nested screen takes the X server's size.
start mutter env DISPLAY="$x_display" XDG_RUNTIME_DIR="$runtime" MUTTER_DEBUG_DUMMY_MODE_SPECS="$screen_size" \
  dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display="$wayland_socket"
await_wayland mutter
run_wayland_client "$@"
