#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, libFuzzer with Address- and
# UndefinedBehaviorSanitizer, clang) in build/fuzz and runs each for
# SECONDS (default 30), side by side:
#   tools/fuzz.sh [SECONDS] [NAME ...]      NAME: level_file level_list bindings ui_layout input_script store recording
# Each target keeps what it finds in build/fuzz/corpus/NAME (its seeds, the
# project's real files of that kind, are in corpus/NAME-seeds). A crash
# stops the script with the target's report and the input in
# build/fuzz/crash-NAME-*; make it a test in tests/ before fixing it.
# A long run, say an hour per target: tools/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
[ $# -gt 0 ] && shift
names=("$@")
((${#names[@]})) || names=(level_file level_list bindings ui_layout input_script store recording)
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEON_FUZZ=ON \
  -DNEON_BUILD_TESTS=OFF -DNEON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets run side by side, one core each.
run() {
  local name=$1 log=$build/fuzz-$1.log
  mkdir -p "$build/corpus/$name"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/crash-$name-" "$build/corpus/$name" "$build/corpus/$name-seeds" >"$log" 2>&1; then
    echo "fuzz.sh: $name found a crash:" >&2
    grep -v "^#[0-9]" "$log" | tail -40 >&2
    return 1
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz $name: ${runs:-?} inputs in $seconds s, no crash"
}
pids=()
for name in "${names[@]}"; do
  run "$name" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
