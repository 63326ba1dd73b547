# Shared by the run and test scripts: the project root, a private runtime folder for Qt
# and the number of parallel build jobs.
project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$project_root"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  export XDG_RUNTIME_DIR="$project_root/build/runtime"
fi
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc 2>/dev/null || echo 2)

# configure PRESET: configures a build tree quietly, unless it is configured already. A tree
# made by another generator (older trees were made with Makefiles) is started anew.
configure() {
  local preset=$1 dir="$project_root/build/$1"
  [ "$preset" = fuzz ] && dir="$project_root/build/sanitize"
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    echo "build/${dir##*/} was made with another generator: starting it anew"
    rm -rf "$dir"
  fi
  # Once configured, a tree reconfigures itself when a CMakeLists.txt changes; only a
  # change of the presets needs cmake --preset again.
  if [ -f "$dir/build.ninja" ] && [ "$dir/CMakeCache.txt" -nt "$project_root/CMakePresets.json" ]; then
    return 0
  fi
  cmake --preset "$preset" >/dev/null
}

# phase NAME COMMAND...: runs the command and prints one timing line for it: wall time
# and the CPU time (user + sys) of the command and everything it started.
phase() {
  local name=$1 shell=$BASHPID start_ns cpu_before cpu_after rc=0
  shift
  start_ns=$(date +%s%N)
  cpu_before=$(_children_cpu "$shell")
  "$@" || rc=$?
  cpu_after=$(_children_cpu "$shell")
  awk -v n="$name" -v s="$start_ns" -v e="$(date +%s%N)" -v b="$cpu_before" \
      -v a="$cpu_after" -v rc="$rc" 'BEGIN {
        split(b, x); split(a, y)
        printf "-- phase %-22s %7.1f s wall, %7.1f s user + %6.1f s sys%s\n", n ":",
               (e - s) / 1e9, y[1] - x[1], y[2] - x[2], rc ? " (failed)" : "" }' >&2
  return "$rc"
}
# _children_cpu PID: user and system seconds of the finished children of the shell PID (the
# kernel's count, kept by the shell that waited for every command the phase ran).
_children_cpu() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print $14 / hz, $15 / hz }' "/proc/$1/stat"
}
