#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the app.
# Quick when everything is already installed: apt is only called for missing packages.
set -euo pipefail

packages=(
  cmake ninja-build g++
  qt6-base-dev qt6-declarative-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qttest
  nlohmann-json3-dev libgtest-dev libgmock-dev
  libarchive-dev libssl-dev zlib1g-dev
  xvfb xauth
  at-spi2-core python3-pyatspi dbus xdotool x11-apps imagemagick
  dpkg-dev file desktop-file-utils appstream
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  lld
  exfat-fuse exfatprogs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Another apt run (an install, an unattended upgrade) may hold the lock for a while.
$SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
