#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the exact command to run.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev qt6-image-formats-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev lld
  libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxkbcommon-x11-dev
  xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils procps time
  xscreensaver xsecurelock xscreensaver-data-extra
  libx11-dev libxfixes-dev libxtst-dev openbox icewm xfwm4 wmctrl xterm x11-xkb-utils
  fonts-liberation fonts-dejavu-core
  libxcb-screensaver0-dev libdbus-1-dev dbus-daemon libglib2.0-bin desktop-file-utils
  dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  libwayland-dev wayland-protocols libxkbcommon-dev sway foot wtype grim
  lintian
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev plasma-wayland-protocols
  sway weston foot wtype grim swayidle python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
