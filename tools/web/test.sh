#!/usr/bin/env bash
# The browser test: builds the web version (tools/web/build.sh, with the
# cached libraries), installs playwright-core from the lock file and runs
# tools/web/test.mjs in Debian's headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$("$root/tools/web/build.sh" | tail -n 1)"
cd "$root/tools/web"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
node test.mjs "$site"
