#!/usr/bin/env bash
# Runs a command as a Wayland client of KDE Plasma's compositor, kwin, nested in
# an X server of its own, with the window decoration of every Plasma desktop:
# kwin draws the title bars itself. Fails, and shows kwin's log, when kwin does
# not start.
source "$(dirname "$0")/desktop_session.sh"

mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/kwinrc" <<'EOF_KWINRC'
[org.kde.kdecoration2]
library=org.kde.breeze
theme=Breeze
EOF_KWINRC

start_x_server
# kwin's session bus, in the runtime folder, which the command is told of: a
# test asks kwin there where it shows the windows, with the frames it draws.
start bus env XDG_RUNTIME_DIR="$runtime" dbus-daemon --session --nofork --address=unix:runtime=yes \
  --print-address=3 3>"$runtime/bus-address"
await bus test -s "$runtime/bus-address"
bus=$(head -n1 "$runtime/bus-address")
# The installed binary carries a file capability that a container may refuse to
# grant, which makes it fail to start; a copy carries none.
cp /usr/bin/kwin_wayland "$runtime/kwin_wayland"
start kwin env DISPLAY="$x_display" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
  "$runtime/kwin_wayland" --x11-display "$x_display" --socket "$wayland_socket" \
  --width "${screen_size%x*}" --height "${screen_size#*x}" --no-lockscreen
await_wayland kwin
KESTRA_TEST_KWIN_BUS="$bus" run_wayland_client "$@"
