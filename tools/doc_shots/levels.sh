#!/usr/bin/env bash
# Remakes docs/level1.png .. level6.png, each level as it opens, "Ready?"
# still showing, from a built zorvina-headless:
#   bash tools/doc_shots/levels.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runner="$(cd "$1" && pwd)/zorvina-headless"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The level select's buttons: three to a row, 60 pixels apart.
for level in 1 2 3 4 5 6; do
    x=$(( 60 * ((level - 1) % 3 + 1) + 40 ))
    y=$(( level <= 3 ? 120 : 170 ))
    cat > "$work/level$level.in" <<INPUT
1 64 192 1
2 64 192 0
3 $x $y 1
4 $x $y 0
5 200 130 0
INPUT
    "$runner" --dir "$root/data" --frames 7 --input "$work/level$level.in" \
        --shot "6:$root/docs/level$level.png" > /dev/null
done
