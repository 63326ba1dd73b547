#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. With no LanternMoth plugged in,
# it first creates a demo device at /mnt/LANTERNMOTH (when it may write there) so that
# there is something to look at.
set -euo pipefail
source "$(dirname "$0")/common.sh"

scripts/install-deps.sh
configure dev
cmake --build --preset dev -j"$jobs"

# The app's own search decides whether a gadget is plugged in.
gadget_present() {
  [ -n "$(build/dev/tools/lanternmoth-find-drives)" ]
}

if ! gadget_present; then
  if mkdir -p /mnt 2>/dev/null && [ -w /mnt ]; then
    scripts/make-demo-device.sh /mnt/LANTERNMOTH >/dev/null
    echo "No LanternMoth is plugged in: created a demo device at /mnt/LANTERNMOTH."
    echo "Remove it with: rm -rf /mnt/LANTERNMOTH"
  else
    echo "No LanternMoth is plugged in (and /mnt is not writable for a demo device)."
  fi
fi

exec build/dev/app/lanternmoth "$@"
