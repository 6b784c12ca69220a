#!/usr/bin/env bash
# Runs a command as a Wayland client of a headless weston of its own, as a
# Wayland desktop runs the program. Fails, and shows weston's log, when weston
# does not start.
source "$(dirname "$0")/desktop_session.sh"

start weston env XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --no-config --idle-time=0 \
  --socket="$wayland_socket"
await_wayland weston
run_wayland_client "$@"
