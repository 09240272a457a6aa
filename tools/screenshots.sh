#!/bin/sh
# The README's pictures, taken by playing the game under xvfb-run, each in
# landscape 1280x720 and portrait 720x1280:
#   tools/screens/NAME.jsonl  -> docs/screens/NAME-landscape.png and -portrait.png:
#     one screen of the game each, the last frame of the run
#   tools/moments/NAME.jsonl  -> docs/moments/SHOT-landscape.jpg and -portrait.jpg (JPEG: the VHS grain makes PNGs of 2 MB):
#     the moments of play (the level groups, the portal, the space view, a
#     transition, the VHS pass on and off), several shots from one run
# Each script is an input script (README, "Scripted input") whose first line,
# "# neonroad: ARGS", holds the rest of its command line. A moment script
# also has "# shots: T NAME, T NAME, ..." (the frames at game time T) and
# may have "# setup: ARGS" (a headless run first, in the same data folder,
# e.g. to change a setting). Moment runs are --unpaced: fixed 1/60 s frames,
# so they play exactly as a headless run does, whatever the machine's load.
# A time may be written END+S: S seconds after the level's end transition
# starts (the portal), found by a headless run of the same script, so the
# shots stay on their moments when the level changes.
# Needs xvfb-run and a built game:
#   tools/screenshots.sh [BUILD_DIR (default build/release)] [NAME ...]
# JOBS (default 4) runs go at once, each with its own X server and a fresh save.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/release}
[ $# -gt 0 ] && shift
case $build in /*) ;; *) build=$root/$build ;; esac
game=$build/app/neonroad
[ -x "$game" ] || { echo "screenshots.sh: no game at $game; build it first" >&2; exit 1; }
mkdir -p "$root/docs/screens" "$root/docs/moments"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

all_names() {
  for set in moments screens; do
    for f in "$root/tools/$set"/*.jsonl; do
      head -n 1 "$f" | grep -q '^# neonroad: ' && basename "$f" .jsonl
    done
  done
}
names=${*:-$(all_names)}

# The longest runs first, so that the last ones to finish are short.
for name in $names; do
  if [ -f "$root/tools/moments/$name.jsonl" ]; then set=moments
  elif [ -f "$root/tools/screens/$name.jsonl" ]; then set=screens
  else echo "screenshots.sh: no script tools/screens/$name.jsonl or tools/moments/$name.jsonl" >&2; exit 1
  fi
  seconds=$(sed -n '1s/.*--seconds \([^ ]*\).*/\1/p' "$root/tools/$set/$name.jsonl" | sed 's/END+/30+/')
  echo "$seconds $set $name landscape 1280x720"
  echo "$seconds $set $name portrait 720x1280"
done | sort -rn | cut -d' ' -f2- >"$work/jobs"

export game root work
# shellcheck disable=SC2016
xargs -P "${JOBS:-4}" -L 1 sh -c '
  kind=$0 name=$1 orientation=$2 size=$3
  script=$root/tools/$kind/$name.jsonl
  data=$work/$name-$orientation
  log=$data.log
  args=$(sed -n "1s/^# neonroad: //p" "$script")
  fail() { echo "screenshots.sh: $name $orientation: $1" >&2; grep -v "^ALSA\|^AL lib" "$log" >&2 || true; exit 255; }
  input=$script
  if grep -q "END+" "$script"; then
    # When the level ends, from a headless run of the same script (times
    # before the end do not depend on it; 600 s is far past any level).
    sed "s/END+[0-9.]*/600/g" "$script" >"$data.probe.jsonl"
    probe=$(echo "$args" | sed "s/END+[0-9.]*/600/g; s/--unpaced//")
    # shellcheck disable=SC2086
    "$game" --headless $probe --assets "$root/assets" --data-dir "$data.probe" --input "$data.probe.jsonl" \
      --trace "$data.trace" >"$log" 2>&1 || fail "its headless run failed"
    end=$(grep -m 1 "\"end started\"" "$data.trace" | sed "s/.*\"t\":\([0-9.]*\).*/\1/")
    [ -n "$end" ] || fail "its level never reached the portal in a headless run"
    resolve() { awk -v end="$end" "{ while (match(\$0, /END\+[0-9.]+/)) { v = end + substr(\$0, RSTART + 4, RLENGTH - 4); \$0 = substr(\$0, 1, RSTART - 1) sprintf(\"%.3f\", v) substr(\$0, RSTART + RLENGTH) } print }"; }
    input=$data.input.jsonl
    resolve <"$script" >"$input"
    args=$(echo "$args" | resolve)
  fi
  setup=$(sed -n "s/^# setup: //p" "$script")
  if [ -n "$setup" ]; then
    # shellcheck disable=SC2086
    (cd "$root" && "$game" --headless $setup --assets "$root/assets" --data-dir "$data") >"$log" 2>&1 ||
      fail "its setup run failed"
  fi
  if [ "$kind" = screens ]; then
    shots="--screenshot $root/docs/screens/$name-$orientation.png"
  else
    list=$(sed -n "s/^# shots: //p" "$input" | tr "," "\n" |
      awk -v dir="$root/docs/moments" -v o="$orientation" "NF == 2 { printf \"%s%s:%s/%s-%s.jpg\", n++ ? \",\" : \"\", \$1, dir, \$2, o }")
    [ -n "$list" ] || fail "no \"# shots:\" line"
    shots="--screenshot-at $list"
  fi
  # shellcheck disable=SC2086
  if xvfb-run -a -s "-screen 0 1280x1280x24" "$game" $args --ads off --assets "$root/assets" --size "$size" \
      --data-dir "$data" --input "$input" $shots >>"$log" 2>&1; then
    echo "$kind/$name $orientation"
  else
    fail "the run failed"
  fi' <"$work/jobs"
