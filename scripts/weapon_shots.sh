#!/bin/sh
# Pictures of the strike, ground and companion weapons in action, into
# docs/weapons/ (run from the repository after a dev build). Each chapter is
# played headless by the bot, which takes the weapon first whenever a card
# offers it, with a hero that cannot die; only the moment the weapon shows
# what it does is drawn (tests/tools/boss_shot.cpp, --weapon). A chapter
# offers a weapon only from the chapter that brings it in.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${BOSS_SHOT:-$here/build/dev/tests/boss_shot}
out=$here/docs/weapons
mkdir -p "$out"
[ -x "$tool" ] || { echo "build the dev preset first (no $tool)"; exit 1; }
# chapter, seed, red skill tag, seconds of play before the shot, file name, and
# the pool whose copy makes the moment (- for the weapon's own moment)
while read -r chapter seed tag after name show; do
  save=$(mktemp -d)
  set -- --chapter "$chapter" --seed "$seed" --weapon "$tag" --after "$after" --save-dir "$save" --out "$out/$name.png"
  [ "$show" = - ] || set -- "$@" --show "$show"
  xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" "$@"
  rm -rf "$save"
done <<LIST
1 1 9 20 thunder -
1 1 7 20 quake-ring -
2 1 10 30 meteor -
5 1 14 30 quake -
8 1 13 12 mine -
8 1 13 12 mine-blast BigExplosion
4 1 17 20 blades -
9 1 16 20 bolts -
10 3 12 5 air-blast -
6 1 19 30 souls -
11 2 18 10 shield -
LIST
