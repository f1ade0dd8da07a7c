#!/usr/bin/env bash
# Remakes the screenshots in docs/ from a built zorvina-headless:
#   bash tools/doc_shots/take.sh BUILD_DIR
# The showcase and the score shot play the two small levels beside this
# script, put in place of levels 1 and 2 in a scratch copy of data/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runner="$(cd "$1" && pwd)/zorvina-headless"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cp -r "$root/data" "$work/shipped"
cp -r "$root/data" "$work/scratch"
cp "$here/showcase.txt" "$work/scratch/livelli/livello1.txt"
cp "$here/quick_win.txt" "$work/scratch/livelli/livello2.txt"

# Menu, level select, then level 1 started with one walker sent right.
cat > "$work/tour.in" <<'INPUT'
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
"$runner" --dir "$work/shipped" --frames 90 --input "$work/tour.in" \
    --shot "5:$root/docs/menu.png" --shot "15:$root/docs/level_select.png"

# The shipped level 1 started, its first walker sent right.
cat > "$work/level1.in" <<'INPUT'
1 80 170 1
2 80 170 0
3 100 120 1
4 100 120 0
6 160 120 1
7 160 140 0
8 70 170 1
9 230 60 0
INPUT
"$runner" --dir "$work/shipped" --frames 90 --input "$work/level1.in" --shot "89:$root/docs/play.png"

# Every kind of cell and creature at once.
"$runner" --dir "$work/scratch" --frames 90 --input "$work/tour.in" --shot "89:$root/docs/play_showcase.png"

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
"$runner" --dir "$work/scratch" --frames 200 --input "$work/win.in" --shot "199:$root/docs/score.png"

# Each shipped level as it opens, "Ready?" still showing. The level select's
# buttons stand three to a row, 60 pixels apart.
for level in 1 2 3 4 5 6; do
    x=$(( 60 * ((level - 1) % 3 + 1) + 40 ))
    y=$(( level <= 3 ? 120 : 170 ))
    cat > "$work/open$level.in" <<INPUT
1 64 192 1
2 64 192 0
3 $x $y 1
4 $x $y 0
5 200 130 0
INPUT
    "$runner" --dir "$work/shipped" --frames 7 --input "$work/open$level.in" \
        --shot "6:$root/docs/level$level.png"
done
