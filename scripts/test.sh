#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test offscreen: the core,
# app and view tests, the Debian package's check, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and a short run of each fuzzing harness
# (one build: clang, ASan + UBSan). The three build trees are configured and built first,
# all at once: each build has stretches where it cannot keep the cores busy (a precompiled
# header that every later file waits for, the last links), which the others fill. The
# package check (light: packing, validating, one start of the app) runs beside the
# development tests; the sanitizer tests and the fuzzing runs have the machine to themselves.
# Each phase prints a timing line ("-- phase ...": wall time and the CPU time of everything
# it ran).
set -euo pipefail
source "$(dirname "$0")/common.sh"
export QT_QPA_PLATFORM=offscreen
test_start=$(date +%s)

phase "install packages" scripts/install-deps.sh

trees=(dev release sanitize)
declare -A tree_pids
# logged LOG COMMAND...: runs the command with its output in build/LOG.log.
logged() {
  local log=build/$1.log
  shift
  "$@" >"$log" 2>&1
}
# wait_for_trees STEP: waits for each tree's background phase (process ids in tree_pids);
# for one that failed prints its log (build/TREE-STEP.log), then stops the script.
wait_for_trees() {
  local step=$1 tree rc failed=0
  for tree in "${trees[@]}"; do
    rc=0
    wait "${tree_pids[$tree]}" || rc=$?
    if [ "$rc" -ne 0 ]; then
      cat "build/$tree-$step.log" >&2
      echo "$tree $step failed" >&2
      failed=$rc
    fi
  done
  [ "$failed" -eq 0 ] || exit "$failed"
}

echo "== Configure and build, side by side: development tree (app, tests, benchmarks), release" \
     "tree (the package's app), sanitizer tree (core, its tests, fuzzing harnesses)"
mkdir -p build
# Each in a shell of its own, so that each timing line counts only its own processes.
for tree in "${trees[@]}"; do
  phase "$tree configure" logged "$tree-configure" configure "$tree" &
  tree_pids[$tree]=$!
done
wait_for_trees configure
phase "dev build" logged dev-build cmake --build --preset dev -j"$jobs" &
tree_pids[dev]=$!
phase "release build" logged release-build \
  cmake --build --preset release --target lanternmoth -j"$jobs" &
tree_pids[release]=$!
phase "sanitize build" logged sanitize-build cmake --build --preset sanitize -j"$jobs" &
tree_pids[sanitize]=$!
wait_for_trees build
echo "(build output in build/dev-build.log, build/release-build.log, build/sanitize-build.log)"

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
