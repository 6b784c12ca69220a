#!/usr/bin/env bash
# Installs every Debian package that building, testing and running need.
# Idempotent: it touches apt only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-translations-l10n
  # Keeping a modal dialog in front takes Qt's window-system events and the
  # Wayland desktops' activation protocol.
  qt6-base-private-dev libwayland-dev wayland-protocols
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev clang-format
  fonts-dejavu-core fonts-urw-base35 fonts-noto-core
  libgif-dev
  qt6-multimedia-dev
  libhidapi-dev
  libusb-1.0-0-dev
  locales
  # Window tests run as a Wayland client under a headless compositor too, and
  # under GNOME's and KDE's nested in an X server, KDE's with the title bars it
  # draws on every Plasma desktop, and under X with a window manager.
  qt6-wayland weston
  mutter kwin-wayland kwin-style-breeze xvfb xdotool x11-utils openbox dbus-daemon
  # GNOME's platform theme, which Qt's package recommends and Qt loads on a
  # GNOME desktop: the dialogs stay the program's own beside it too.
  qt6-gtk-platformtheme
)

# One query for all: it is what a run with everything present costs.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p installed" <<<"$installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The tests save and read files under a German locale, whose decimal comma must
# not reach a file of fixed format.
german_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  echo "Generating the locale de_DE.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  german_locale
  exit 0
fi

# A fresh machine often runs apt at boot. dpkg's lock is waited for by apt itself
# (DPkg::Lock::Timeout); the lists and archives locks are not, so a run refused
# for a lock is tried again until the same time has passed.
lock_timeout=600
apt_get() {
  local deadline=$((SECONDS + lock_timeout)) log status
  log=$(mktemp)
  while true; do
    status=0
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=$lock_timeout "$@" 2>&1 | tee "$log" || status=$?
    if [ $status -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock' "$log" ||
      [ $SECONDS -ge $deadline ]; then
      rm -f "$log"
      return $status
    fi
    echo "Another package manager run holds apt's lock; waiting for it."
    sleep 5
  done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "${missing[@]}"
german_locale
