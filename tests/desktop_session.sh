# Shared by the runners that start a desktop of their own for a test program,
# sourced by them. Each server runs in a folder of its own (mktemp makes it 0700,
# as the Wayland libraries want it), so that parallel runs and the user's own
# desktop never meet, and each ends with the runner. A server that does not
# start fails the runner and shows its log: a test that needs a desktop never
# passes without one.
set -euo pipefail

runtime=$(mktemp -d "${TMPDIR:-/tmp}/kestra-desktop.XXXXXX")
# The servers keep their settings and caches in a home of their own: a run
# leaves the user's home as it was.
export HOME="$runtime/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"
servers=()

finish() {
  local i
  # The last started first: a compositor goes before the X server it shows on.
  for ((i = ${#servers[@]} - 1; i >= 0; i--)); do
    kill -TERM -- "-${servers[i]}" 2>/dev/null || true
    wait "${servers[i]}" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap finish EXIT
trap 'exit 143' TERM INT

# start NAME COMMAND...: runs the command in the background, in a process group
# of its own that ends whole with the runner, its output in NAME.log.
start() {
  local name=$1
  shift
  setsid "$@" </dev/null >"$runtime/$name.log" 2>&1 &
  servers+=($!)
}

# await NAME COMMAND...: waits until the command succeeds. A loaded machine may
# take its time; a server that ended, or took more than a minute, has failed.
await() {
  local name=$1 pid=${servers[-1]} deadline=$((SECONDS + 60))
  shift
  until "$@" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "$name did not start:" >&2
      cat "$runtime/$name.log" >&2 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
}

# An X server of its own on a free display, which $x_display then names.
screen_size=1280x1024
start_x_server() {
  start Xvfb Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp 3>"$runtime/display"
  await Xvfb test -s "$runtime/display"
  x_display=:$(head -n1 "$runtime/display")
}

# A compositor's socket in the runtime folder, once it listens there.
wayland_socket=wayland-kestra
await_wayland() { await "$1" test -S "$runtime/$wayland_socket"; }

# Whether the X server shows a window under its pointer, not only the root.
window_under_pointer() {
  local root under
  root=$(DISPLAY="$x_display" xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  under=$(DISPLAY="$x_display" xdotool getmouselocation | sed -n 's/.*window:\([0-9]*\).*/\1/p')
  [ -n "$root" ] && [ -n "$under" ] && [ "$under" -ne "$((root))" ]
}

# Runs the command as a Wayland client of the compositor started here, and ends
# the runner with its status. A compositor nested in an X server shows its
# screen there at the top-left corner, where a test can click into it through
# that X server. mutter tells a window where the pointer moves in it only from
# the session's first click on: the session begins with a click on the empty
# screen, so that a click lands where the test points, as a user's does. The
# click waits for the compositor's window to show on the X server: a click on
# the bare X screen is no click of the session.
run_wayland_client() {
  local status=0
  if [ -n "${x_display:-}" ]; then
    DISPLAY="$x_display" xdotool mousemove "$((${screen_size%x*} / 2))" "$((${screen_size#*x} / 2))"
    await "the compositor's window" window_under_pointer
    DISPLAY="$x_display" xdotool click 1
  fi
  env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland_socket" QT_QPA_PLATFORM=wayland \
    ${x_display:+KESTRA_TEST_X_DISPLAY="$x_display"} "$@" || status=$?
  exit $status
}
