#!/bin/sh
# One screenshot of each screen of the game, landscape 1280x720 and portrait
# 720x1280, into docs/screens/NAME-landscape.png and NAME-portrait.png.
# Each tools/screens/NAME.jsonl is an input script (README, "Scripted
# input") whose first line, "# neonroad: ARGS", holds the rest of its
# command line. Needs xvfb-run and a built game:
#   tools/screenshots.sh [BUILD_DIR (default build/release)] [NAME ...]
# The runs are windowed and take real time (the end screen a minute); four
# run at once, each with its own X server and a fresh save.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
[ $# -gt 0 ] && shift
case $build in /*) ;; *) build=$root/$build ;; esac
game=$build/app/neonroad
[ -x "$game" ] || { echo "screenshots.sh: no game at $game; build it first" >&2; exit 1; }
out=$root/docs/screens
mkdir -p "$out"
names=${*:-$(cd "$root/tools/screens" && ls -- *.jsonl | sed 's/\.jsonl$//')}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in $names; do
  script=$root/tools/screens/$name.jsonl
  [ -f "$script" ] || { echo "screenshots.sh: no script $script" >&2; exit 1; }
  args=$(sed -n '1s/^# neonroad: //p' "$script")
  echo "$name landscape 1280x720 $args"
  echo "$name portrait 720x1280 $args"
done >"$work/jobs"

# The screens are taken without the ad layer (its consent dialog would
# cover the first screen of every run).
export game root out work
# shellcheck disable=SC2016
xargs -P 4 -L 1 sh -c '
  name=$0 orientation=$1 size=$2
  shift 2
  log=$work/$name-$orientation.log
  if xvfb-run -a -s "-screen 0 1280x1280x24" "$game" "$@" --ads off --assets "$root/assets" --size "$size" --data-dir "$work/$name-$orientation" \
      --input "$root/tools/screens/$name.jsonl" --screenshot "$out/$name-$orientation.png" >"$log" 2>&1; then
    echo "docs/screens/$name-$orientation.png"
  else
    echo "screenshots.sh: $name $orientation failed:" >&2
    grep -v "^ALSA\|^AL lib" "$log" >&2
    exit 255
  fi' <"$work/jobs"
