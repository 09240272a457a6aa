#!/bin/sh
# The install works: `cmake --install BUILD --prefix P` gives a game that
# finds its data wherever P is, started by its bare name from the PATH and
# through a link in another folder, with no $NEON_ASSETS to point the way;
# the desktop entry and the icon go where desktops look for them.
# Usage: check_install.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work/elsewhere"
"$cmake" --install "$build" --prefix "$work/prefix" > "$work/install.log"
for file in bin/neonroad share/neonroad/assets/levels/levels.json share/neonroad/assets/fonts/LeagueSpartan-Bold.otf \
            share/applications/neonroad.desktop share/icons/hicolor/scalable/apps/neonroad.svg; do
  [ -f "$work/prefix/$file" ] || { echo "check_install: $file was not installed"; exit 1; }
done
cd "$work/elsewhere"
unset NEON_ASSETS
PATH="$work/prefix/bin:$PATH" neonroad --headless --level 1 --seconds 2 --data-dir "$work/data"
ln -s "$work/prefix/bin/neonroad" nr
./nr --headless --level 2 --seconds 1 --data-dir "$work/data"
echo "check_install: the installed game ran from the PATH and through a link"
rm -rf "$work"
