#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzzing harness.
# Each phase prints a timing line ("-- phase ...": wall time and CPU time).
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen
test_start=$(date +%s)

phase "install packages" scripts/install-deps.sh

echo "== Build and test (development build)"
phase "dev configure" cmake --preset dev >/dev/null
phase "dev build" cmake --build --preset dev -j"$jobs"
phase "dev tests" ctest --preset dev -j"$jobs"

phase "package (build+check)" scripts/check-package.sh

echo "== Build and test the core with AddressSanitizer and UndefinedBehaviorSanitizer"
phase "sanitize configure" cmake --preset sanitize >/dev/null
phase "sanitize build" cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  phase "sanitize tests" ctest --preset sanitize -j"$jobs"

echo "== Fuzz the readers, the writer, the mount parser and the text rewrite (10 s each)"
phase "fuzz configure" cmake --preset fuzz >/dev/null
phase "fuzz build" cmake --build --preset fuzz -j"$jobs"
phase "fuzz runs" ctest --preset fuzz -j"$jobs"

echo "All tests passed in $(( $(date +%s) - test_start )) s."
