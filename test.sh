#!/usr/bin/env bash
# Installs what is missing, checks the C++ files against .clang-format,
# builds with warnings as errors under Address- and UndefinedBehaviorSanitizer,
# runs every test (render tests under Xvfb; the kill trials, the soak and the
# level validation three times in each mode among them), runs the service
# and app tests again under ThreadSanitizer (tools/tsan.sh), runs each fuzzer
# for 30 s, then builds the browser version and runs its test in headless
# Chromium.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
tools/check-format.sh
# The tests' scratch folders have fixed names: a temp folder of this run's
# own keeps two runs on one machine from sharing them.
TMPDIR="$(mktemp -d "${TMPDIR:-/tmp}/neonroad-test.XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEON_WERROR=ON -DNEON_SANITIZE=ON >/dev/null
cmake --build build/test
(cd build/test && xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$(nproc)")
tools/tsan.sh
tools/fuzz.sh 30
tools/web/test.sh
