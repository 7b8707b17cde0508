#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velmora need.
# Safe to run again: apt-get skips what is already installed.
# With --tests it also installs what only the tests need: more font packages,
# so that the tests show that pages and windows keep the program's own fonts
# whatever else a machine has installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6
  qt6-webengine-dev qt6-pdf-dev
  qcoro-qt6-dev
  libsqlite3-dev sqlite3
  breeze-icon-theme
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps imagemagick xdotool
  poppler-utils
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(fonts-urw-base35 fonts-dejavu-extra)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
