#!/usr/bin/env bash
# Installs what is missing, checks the C++ files against .clang-format,
# builds with warnings as errors under Address- and UndefinedBehaviorSanitizer,
# and runs every test (render tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
tools/check-format.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEON_WERROR=ON -DNEON_SANITIZE=ON >/dev/null
cmake --build build/test
cd build/test
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$(nproc)"
