#!/usr/bin/env bash
# The tests of the code with threads of its own (the local ad layer's
# callbacks), and the app's tests that play whole runs with it, built with
# ThreadSanitizer in build/tsan and run in four shards side by side. Any
# report fails the run. About two minutes after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEON_WERROR=ON -DNEON_TSAN=ON \
  -DNEON_BUILD_BENCH=OFF >/dev/null
# test_app starts the game binary itself (the determinism test).
cmake --build build/tsan --target test_game_services test_app neonroad
export TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tools/tsan.supp"
export NEON_ASSETS="$root/assets"
build/tsan/tests/test_game_services --gtest_brief=1
shards=4
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i build/tsan/tests/test_app --gtest_brief=1 \
    >"${TMPDIR:-/tmp}/tsan-app-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then
    failed=1
    cat "${TMPDIR:-/tmp}/tsan-app-$i.log"
  fi
done
if ((failed)); then
  echo "tsan: the app tests failed under ThreadSanitizer (above)" >&2
  exit 1
fi
echo "tsan: the service and app tests ran clean"
