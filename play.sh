#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Extra arguments go
# to the game (see README.md), e.g. ./play.sh --level 3
set -euo pipefail
cd "$(dirname "$0")"
tools/install-packages.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEON_BUILD_TESTS=OFF -DNEON_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target neonroad
exec build/release/app/neonroad "$@"
