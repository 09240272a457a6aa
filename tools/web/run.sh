#!/usr/bin/env bash
# Builds the browser version and serves it on http://127.0.0.1:PORT/ (the
# web variant of ./play.sh). Open the address in a browser with WebGL 2;
# the phone layout shows in the browser's device mode. Ctrl-C stops.
#   tools/web/run.sh [PORT]      (default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$("$root/tools/web/build.sh" | tail -n 1)"
exec node "$root/tools/web/serve.mjs" "$site" "${1:-8080}"
