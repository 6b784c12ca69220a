#!/usr/bin/env bash
# Runs a command as a Wayland client of GNOME's compositor as a GNOME session
# starts programs: the desktop named GNOME, for which Qt loads GNOME's platform
# theme where it is installed.
KESTRA_TEST_DESKTOP=GNOME exec "$(dirname "$0")/mutter_run.sh" "$@"
