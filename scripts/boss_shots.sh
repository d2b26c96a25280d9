#!/bin/sh
# Pictures of every chapter's boss in the middle of an attack, into
# docs/bosses/ (run from the repository after a dev build). Each chapter is
# played headless by the bot with a hero that cannot die until its boss has
# been fighting for a while and shows an attack; only that moment is drawn.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${BOSS_SHOT:-$here/build/dev/tests/boss_shot}
out=$here/docs/bosses
mkdir -p "$out"
[ -x "$tool" ] || { echo "build the dev preset first (no $tool)"; exit 1; }
# chapter, seconds of the fight before the shot, file name, seed
while read -r chapter after name seed; do
  save=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" --chapter "$chapter" --seed "$seed" --after "$after" \
    --save-dir "$save" --out "$out/$name.png"
  rm -rf "$save"
done <<LIST
1 8 ch01-bat 1
2 4 ch02-golem 1
3 8 ch03-dragon 1
4 4 ch04-rainbow 1
5 4 ch05-wither 1
6 12 ch06-dino 1
7 6 ch07-huggy 1
8 6 ch08-wuggy 1
9 5 ch09-spider 1
10 3 ch10-dino 1
11 2 ch11-spider 6
LIST
