#!/usr/bin/env bash
# Runs each check_*.py beside this script against the built app as a screen reader sees it
# (AT-SPI, through the shared GUI tools), with two devices named LANTERNMOTH listed and no
# other: in a private mount namespace, /media and /mnt are fresh tmpfs folders that only
# this run sees, gone with it. Usage: run_checks.sh APP (LANTERNMOTH_CHECKS=check_x.py runs
# only that check). Exits 77 (skipped) when the shared tools or root (for the namespace) are
# not there.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
app=$1
tools=${LANTERNMOTH_GUI_TOOLS:-$root/../shared/tools/atspi}
if [ ! -x "$tools/run.sh" ]; then
  echo "skipped: no GUI tools at $tools"
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the private device folders need root"
  exit 77
fi

if [ -z "${LANTERNMOTH_IN_NAMESPACE:-}" ]; then
  export LANTERNMOTH_IN_NAMESPACE=1
  exec unshare -m --propagation private "$0" "$@"
fi

# The tests run offscreen; these need the virtual display and its accessibility bus.
unset QT_QPA_PLATFORM
# Devices other programs have mounted stay in this namespace's mount table: let go of
# them here (only here), so that the app lists exactly the two made below.
awk '{print $5}' /proc/self/mountinfo | grep -i '/lanternmoth$' | sort -r | while read -r m; do
  umount -l "$m" 2>/dev/null || true
done
mount -t tmpfs lanternmoth-checks /media
mount -t tmpfs lanternmoth-checks /mnt
"$root/scripts/make-demo-device.sh" /media/ana/LANTERNMOTH >/dev/null
"$root/scripts/make-demo-device.sh" /media/bo/LANTERNMOTH >/dev/null

# A home folder of its own: the backup dialog starts in its documents folder.
HOME=$(mktemp -d)
export HOME
mkdir -p "$HOME/Documents"

rc=0
for check in "$here"/${LANTERNMOTH_CHECKS:-check_*.py}; do
  echo "== ${check##*/}"
  out=$("$tools/run.sh" "$app" "$check" 2>&1)
  echo "$out"
  # run.sh reports the output, not the script's status: a check passes when it said ok
  # and nothing failed.
  if ! grep -q '^ok ' <<<"$out" || grep -qv '^ok ' <<<"$out"; then
    rc=1
  fi
done
exit $rc
