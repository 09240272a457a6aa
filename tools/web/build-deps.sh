#!/usr/bin/env bash
# The browser build's toolchain and libraries: Debian's Emscripten, Node.js and
# Chromium from apt, and SDL2, Bullet and SQLite built for WebAssembly from
# Debian's own sources. Emscripten's ports would download from the internet,
# so the libraries come from `apt-get source` instead (a deb-src entry with the
# machine's own mirrors and suites is added for that).
#
# The libraries are built once into a cache outside the clone and reused by
# every later build; a new recipe or a new Emscripten gets a folder of its own.
# Prints the folder to use as NEON_WEB_PREFIX on its last line.
#
#   NEON_WEB_CACHE   the cache (default ~/.cache/neonroad-web)
#   NEON_WEB_JOBS    parallel build jobs (default: the number of cores)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${NEON_WEB_CACHE:-$HOME/.cache/neonroad-web}"
jobs="${NEON_WEB_JOBS:-$(nproc)}"
# Raise when the way the libraries are built changes, so old caches are not used.
recipe=2

log() { echo "build-deps: $*" >&2; }

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The packages the browser build and its test need, besides the native build's.
web_packages=(emscripten nodejs chromium tcl dpkg-dev)

missing_packages() {
  local pkg
  for pkg in "${web_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || echo "$pkg"
  done
  # The browser test installs playwright-core with npm; Debian's nodejs
  # comes without it, and a machine may have its own npm already.
  command -v npm >/dev/null 2>&1 || echo npm
}

# deb-src entries mirroring the machine's deb entries (deb822 files and the
# one-line list alike), so `apt-get source` reaches the same archive.
add_source_entries() {
  local list=/etc/apt/sources.list.d/neonroad-web-src.sources
  local legacy=/etc/apt/sources.list.d/neonroad-web-src.list
  [[ -f $list || -f $legacy ]] && return 1
  local tmp changed=1
  tmp="$(mktemp)"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file && $file != "$list" ]] || continue
    # Only entries of Debian's own archive: other vendors' lists often carry no sources.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Types:[^\n]*deb/ && /URIs:[^\n]*debian/ && !/Types:[^\n]*deb-src/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >>"$tmp"
  done
  if [[ -s $tmp ]]; then
    "${sudo_cmd[@]}" install -m 644 "$tmp" "$list"
    changed=0
  fi
  if [[ -f /etc/apt/sources.list ]] && grep -qE '^deb (\[[^]]*\] )?[a-z]+://[^ ]*debian' /etc/apt/sources.list &&
    ! grep -qE '^deb-src ' /etc/apt/sources.list; then
    grep -E '^deb (\[[^]]*\] )?[a-z]+://[^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp"
    "${sudo_cmd[@]}" install -m 644 "$tmp" "$legacy"
    changed=0
  fi
  rm -f "$tmp"
  return $changed
}

emcc_version() { emcc --version 2>/dev/null | head -n 1 | sed 's/[^0-9.]//g'; }

ensure_packages() {
  local need
  need="$(missing_packages)"
  if [[ -n $need ]]; then
    log "installing $(echo $need)"
    "${sudo_cmd[@]}" apt-get update -qq
    # shellcheck disable=SC2086
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends $need >/dev/null
  fi
}

# Everything the libraries are built with lives under $prefix; a finished
# build leaves $prefix/.complete. A finished prefix is never changed again, so
# builds may read it while another build runs. Building takes the cache's
# lock (two builds would otherwise build over each other), starts from a
# clean work folder, installs into a fresh staging folder, and renames the
# result into place only once it is complete.
export NODE_PATH=/usr/share/nodejs
ensure_packages
prefix="$cache/deps-r$recipe-emcc$(emcc_version)"
if [[ -f $prefix/.complete ]]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  log "waiting for another build of the web libraries (lock $cache/.lock)"
  flock 9
fi
if [[ -f $prefix/.complete ]]; then
  log "reusing $prefix (built meanwhile)"
  echo "$prefix"
  exit 0
fi

log "building SDL2, Bullet and SQLite for WebAssembly into $prefix"
start=$(date +%s)
if add_source_entries; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
# Left over by a build that was stopped (the lock is held, so no build is
# using them): an unfinished prefix, work folders.
rm -rf "$prefix" "$cache"/work-r* "$cache"/stage-r*
# One fixed work folder (the lock keeps it ours): the libraries' own
# messages name their source files by it, the same on every machine.
work="$cache/work-r$recipe"
mkdir -p "$work"
# Installed under $stage$prefix (DESTDIR), so the libraries record their
# real prefix, then renamed to $prefix.
stage="$(mktemp -d "$cache/stage-r$recipe.XXXXXX")"
staged="$stage$prefix"
mkdir -p "$staged/include" "$staged/lib"
cd "$work"
# apt's download user cannot write into root's home; the sources are public, so
# the warning about an unsandboxed download says nothing useful here.
apt-get source -qq libsdl2 bullet sqlite3 >source.log 2>&1 || {
  cat source.log >&2
  log "apt-get source failed: is there a deb-src entry for Debian's archive?"
  exit 1
}
sdl_src="$(find . -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)"
bullet_src="$(find . -maxdepth 1 -type d -name 'bullet-*' | head -n 1)"
sqlite_src="$(find . -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)"

cmake_web=(emcmake cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

log "SDL2 ($sdl_src)"
"${cmake_web[@]}" -S "$sdl_src" -B sdl-build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >sdl.log 2>&1 ||
  { tail -n 30 sdl.log >&2; exit 1; }
{ cmake --build sdl-build -j "$jobs" && DESTDIR="$stage" cmake --install sdl-build; } >>sdl.log 2>&1 || { tail -n 30 sdl.log >&2; exit 1; }

log "Bullet ($bullet_src)"
"${cmake_web[@]}" -S "$bullet_src" -B bullet-build -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DUSE_GLUT=OFF -DINSTALL_LIBS=ON >bullet.log 2>&1 || { tail -n 30 bullet.log >&2; exit 1; }
{ cmake --build bullet-build -j "$jobs" && DESTDIR="$stage" cmake --install bullet-build; } >>bullet.log 2>&1 ||
  { tail -n 30 bullet.log >&2; exit 1; }

# Debian ships SQLite's full source tree; its own makefile writes the
# amalgamation (with the host compiler and tclsh), which is then compiled for
# wasm. One thread only, as everything on the web build, and no WAL: the
# browser's file system has no shared memory, and a single file is what the
# saves' copy to IndexedDB handles best.
log "SQLite ($sqlite_src)"
mkdir -p sqlite-build
(cd sqlite-build && "../$sqlite_src/configure" --disable-tcl >../sqlite.log 2>&1 && make -j "$jobs" sqlite3.c >>../sqlite.log 2>&1) ||
  { tail -n 30 sqlite.log >&2; exit 1; }
emcc -O2 -c sqlite-build/sqlite3.c -o sqlite-build/sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 >>sqlite.log 2>&1 ||
  { tail -n 30 sqlite.log >&2; exit 1; }
emar rcs "$staged/lib/libsqlite3.a" sqlite-build/sqlite3.o
cp sqlite-build/sqlite3.h "$staged/include/"

# The header-only libraries the native build takes from Debian's -dev
# packages (tools/packages.txt) serve the web build as they are.
for dir in nlohmann glm stb; do
  [[ -d /usr/include/$dir ]] || { log "/usr/include/$dir is missing: run tools/install-packages.sh"; exit 1; }
  cp -r "/usr/include/$dir" "$staged/include/"
done

cd "$cache"
touch "$staged/.complete"
mv "$staged" "$prefix"
rm -rf "$work" "$stage"
log "done in $(($(date +%s) - start)) s"
echo "$prefix"
