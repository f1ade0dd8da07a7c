#!/usr/bin/env bash
# The game reaches the machine only through platform/platform.h: no file in
# the game's folders includes SDL, another part of platform/, or anything by
# a path that climbs out of its folder; play/ and screens/ never include each
# other.
#   tests/seam_check.sh SOURCE_DIR GAME_FOLDER...
set -euo pipefail
cd "$1"
shift
forbidden='^\s*#\s*include\s*[<"](SDL|\.\./|platform/(?!platform\.h[">]))'
if grep -rnP "$forbidden" "$@"; then
    echo "seam_check: the lines above reach past platform/platform.h" >&2
    exit 1
fi

# Play and the screens share their helpers through core/: neither folder
# includes the other, so either can change without the other.
if grep -rnE '^\s*#\s*include\s*"screens/' play/ || grep -rnE '^\s*#\s*include\s*"play/' screens/; then
    echo "seam_check: play/ and screens/ include each other; shared helpers belong in core/" >&2
    exit 1
fi
