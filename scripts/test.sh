#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and a short run of each fuzzing harness
# (same build: clang, ASan + UBSan). Each phase prints a timing line ("-- phase ...": wall
# time and the CPU time of everything it ran).
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen
test_start=$(date +%s)

phase "install packages" scripts/install-deps.sh

echo "== Build and test (development build)"
phase "dev configure" configure dev
phase "dev build" cmake --build --preset dev -j"$jobs"
phase "dev tests" ctest --preset dev -j"$jobs"

phase "package (build+check)" scripts/check-package.sh

echo "== Build the core, its tests and the fuzzing harnesses with AddressSanitizer and" \
     "UndefinedBehaviorSanitizer; run the core tests and each harness for 10 s"
phase "sanitize configure" configure sanitize
phase "sanitize build" cmake --build --preset sanitize -j"$jobs"
phase "sanitize tests+fuzz" ctest --preset sanitize -j"$jobs"

echo "All tests passed in $(( $(date +%s) - test_start )) s."
