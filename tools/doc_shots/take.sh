#!/usr/bin/env bash
# Remakes the screenshots in docs/ from a built zorvina-headless:
#   bash tools/doc_shots/take.sh BUILD_DIR
# The play shots use the two small levels beside this script in place of
# levels 1 and 2, so they show every kind of cell whatever the shipped levels hold.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runner="$(cd "$1" && pwd)/zorvina-headless"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp -r "$root/data" "$work/game"
cp "$here/showcase.txt" "$work/game/livelli/livello1.txt"
cp "$here/quick_win.txt" "$work/game/livelli/livello2.txt"

# Menu, level select, then level 1: started, one walker sent right.
cat > "$work/showcase.in" <<'INPUT'
1 150 130 0
10 80 170 1
11 80 170 0
12 130 80 0
20 100 120 1
21 100 120 0
30 160 120 1
31 160 140 0
32 50 110 1
33 230 60 0
INPUT
"$runner" --dir "$work/game" --frames 90 --input "$work/showcase.in" \
    --shot "5:$root/docs/menu.png" --shot "15:$root/docs/level_select.png" --shot "89:$root/docs/play.png"

# Level 2 won: the walker picks up the coin on its way to the door.
cat > "$work/win.in" <<'INPUT'
1 80 170 1
2 80 170 0
3 160 120 1
4 160 120 0
6 160 120 1
7 160 140 0
8 50 110 1
9 170 190 0
INPUT
"$runner" --dir "$work/game" --frames 200 --input "$work/win.in" --shot "199:$root/docs/score.png"
