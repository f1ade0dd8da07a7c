#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root) and then plays or tests the game.
#   bash tools/bootstrap.sh play   install what is missing, build, start the game
#   bash tools/bootstrap.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev
    libgtest-dev googletest
    xvfb xauth xdotool x11-apps imagemagick python3
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
build() { # dir, extra cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
play)
    build build
    exec ./build/zorvina
    ;;
test)
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DZORVINA_SANITIZE=ON
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
    ;;
*)
    echo "usage: bash tools/bootstrap.sh play|test" >&2
    exit 2
    ;;
esac
