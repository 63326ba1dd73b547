#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and a short run of each fuzzing harness
# (one build: clang, ASan + UBSan). Compiling is nearly all of a first run's time and
# keeps both cores busy, so steps run side by side wherever one leaves a core idle: the
# three trees configure together; the development and release trees build together (each
# has stretches that cannot keep the cores busy: a precompiled header that later files
# wait for, the last links); the development tests (mostly waiting on the views' timers)
# and the package check (packing, validating, one start of the app) run while the
# sanitizer tree builds and then runs its tests and fuzzing harnesses. When nothing needs
# building, that leaves the tests of all three side by side. A fuzzing run lasts ten
# seconds whatever it gets done in them.
# Each phase prints a timing line ("-- phase ...": wall time and the CPU time of everything
# it ran); the phases that run side by side print theirs as they end.
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen
test_start=$(date +%s)

phase "install packages" scripts/install-deps.sh
mkdir -p build

# beside NAME LOG COMMAND...: runs the command as the phase NAME in the background, its
# output in build/LOG.log, and adds the job to those that await_all waits for. (Each in a
# shell of its own, so that each timing line counts only its own processes.)
pids=() logs=()
beside() {
  local name=$1 log=build/$2.log
  shift 2
  : >"$log"
  # The timing lines go to the terminal, everything else to the log.
  { phase "$name" "$@" 2>&1 >>"$log" | awk -v file="$log" '
      /^-- phase/ { print > "/dev/stderr"; fflush("/dev/stderr"); next }
      { print >> file; fflush(file) }'; } &
  pids+=($!) logs+=("$log")
}
# await_all: waits for every job started with beside; for each that failed prints its log,
# then stops the script.
await_all() {
  local i rc failed=0
  for i in "${!pids[@]}"; do
    rc=0
    wait "${pids[$i]}" || rc=$?
    if [ "$rc" -ne 0 ]; then
      cat "${logs[$i]}" >&2
      echo "failed: see ${logs[$i]}" >&2
      failed=$rc
    fi
  done
  pids=() logs=()
  [ "$failed" -eq 0 ] || exit "$failed"
}

echo "== Configure the development, release and sanitizer trees"
for tree in dev release sanitize; do
  beside "$tree configure" "$tree-configure" configure "$tree"
done
await_all

echo "== Build the development tree (app, tests, benchmarks) and the release tree (the" \
     "package's app); output in build/dev-build.log, build/release-build.log"
beside "dev build" dev-build cmake --build --preset dev -j"$jobs"
beside "release build" release-build cmake --build --preset release --target lanternmoth -j"$jobs"
await_all

# sanitize_build_and_test: builds the sanitizer tree, then runs the core tests under the
# sanitizers and each fuzzing harness for 10 s. (One test more than there are cores: the
# kill soak spends most of its time asleep between its kills.)
sanitize_build_and_test() {
  phase "sanitize build" cmake --build --preset sanitize -j"$jobs" &&
    phase "sanitize tests+fuzz" ctest --preset sanitize -j"$(( jobs + 1 ))"
}

echo "== Build the sanitizer tree and run the core tests under AddressSanitizer and" \
     "UndefinedBehaviorSanitizer and each fuzzing harness for 10 s (output in" \
     "build/sanitize.log); meanwhile test the development build and check the package"
beside "sanitize" sanitize sanitize_build_and_test
# The view tests spend most of their time waiting on their own timers, so more of them
# run at once than there are cores.
beside "dev tests" dev-tests ctest --preset dev -j"$(( jobs * 3 ))"
beside "package check" check-package scripts/check-package.sh
await_all
echo "== Development tests"
grep -E '^[0-9]+% tests passed|^Total Test time' build/dev-tests.log
echo "== Package check"
grep -v '^-- phase' build/check-package.log
echo "== Sanitizer tests and fuzzing runs"
grep -E '^[0-9]+% tests passed|^Total Test time' build/sanitize.log

echo "All tests passed in $(( $(date +%s) - test_start )) s."
