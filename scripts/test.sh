#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and a short run of each fuzzing harness
# (one build: clang, ASan + UBSan). The three build trees are built first; the package
# check (light: packing, validating, one start of the app) runs beside the development
# tests; the sanitizer tests and the fuzzing runs have the machine to themselves.
# Each phase prints a timing line ("-- phase ...": wall time and the CPU time of everything
# it ran).
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen
test_start=$(date +%s)
# One compile more than there are cores keeps them busy while another job links.
build_jobs=$((jobs + 1))

phase "install packages" scripts/install-deps.sh

echo "== Build: development tree (app, tests, benchmarks), release tree (the package's app)," \
     "sanitizer tree (core, its tests, fuzzing harnesses)"
phase "dev configure" configure dev
phase "dev build" cmake --build --preset dev -j"$build_jobs"
phase "release configure" configure release
phase "release build" cmake --build --preset release --target lanternmoth -j"$build_jobs"
phase "sanitize configure" configure sanitize
phase "sanitize build" cmake --build --preset sanitize -j"$build_jobs"

echo "== Test the development build; check the Debian package meanwhile"
package_log=build/check-package.log
phase "package check" scripts/check-package.sh >"$package_log" 2>&1 &
package_pid=$!
# Each in a shell of its own, so that each timing line counts only its own processes.
phase "dev tests" ctest --preset dev -j"$jobs" &
dev_pid=$!
dev_rc=0 package_rc=0
wait "$dev_pid" || dev_rc=$?
wait "$package_pid" || package_rc=$?
echo "== Package check (ran beside the development tests)"
cat "$package_log"
[ "$dev_rc" -eq 0 ] || { echo "development tests failed" >&2; exit "$dev_rc"; }
[ "$package_rc" -eq 0 ] || { echo "package check failed" >&2; exit "$package_rc"; }

echo "== The core tests with AddressSanitizer and UndefinedBehaviorSanitizer, and each" \
     "fuzzing harness for 10 s"
phase "sanitize tests+fuzz" ctest --preset sanitize -j"$jobs"

echo "All tests passed in $(( $(date +%s) - test_start )) s."
