#!/usr/bin/env bash
# The browser build's performance bench: builds the web version
# (tools/web/build.sh, with the cached libraries), installs playwright-core
# and Lighthouse from the lock file and runs tools/web/bench.mjs in
# Debian's headless Chromium. Arguments go to bench.mjs
# (--seconds S, --lighthouse-runs N).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$("$root/tools/web/build.sh" | tail -n 1)"
cd "$root/tools/web"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
node bench.mjs "$site" "$@"
