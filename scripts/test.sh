#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzzing harness.
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen

scripts/install-deps.sh

echo "== Build and test (development build)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"

scripts/check-package.sh

echo "== Build and test the core with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j"$jobs"

echo "== Fuzz the readers, the writer, the mount parser and the text rewrite (10 s each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz -j"$jobs"

echo "All tests passed."
