#!/usr/bin/env bash
# Builds the game for the browser into build/web/site (index.html, .js,
# .wasm, .data, the manifest, icons and service worker): the toolchain and
# libraries through build-deps.sh (cached), then the project with emcmake.
#   NEON_WEB_BUILD   the build folder (default build/web)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${NEON_WEB_BUILD:-$root/build/web}"
"$root/tools/install-packages.sh" >&2
prefix="$("$root/tools/web/build-deps.sh" | tail -n 1)"
export NODE_PATH=/usr/share/nodejs
mkdir -p "$build"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEON_WERROR=ON \
  -DNEON_WEB_PREFIX="$prefix" >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target neonroad -j "${NEON_WEB_JOBS:-$(nproc)}" >&2
echo "$build/site"
