#!/usr/bin/env bash
# Runs a command as a Wayland client of a headless weston of its own, as a
# Wayland desktop runs the program. Fails, and shows weston's log, when weston
# does not start: a test that needs a compositor never passes without one.
set -euo pipefail

# A runtime folder of its own (mktemp makes it 0700, as the Wayland libraries
# want it), so that parallel runs and a desktop's own compositor never meet.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/kestra-weston.XXXXXX")
socket=wayland-kestra
weston_pid=

finish() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap finish EXIT
trap 'exit 143' TERM INT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --no-config --idle-time=0 \
  --socket="$socket" </dev/null >"$runtime/weston.log" 2>&1 &
weston_pid=$!

# A loaded machine may take its time; a weston that ended has failed.
deadline=$((SECONDS + 60))
until [ -S "$runtime/$socket" ]; do
  if ! kill -0 "$weston_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2 2>/dev/null || true
    exit 1
  fi
  sleep 0.1
done

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
exit $status
