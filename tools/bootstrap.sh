#!/usr/bin/env bash
# Sets up a Debian 12 machine and then plays or tests the game.
#   bash tools/bootstrap.sh play   install what is missing, build, start the game
#   bash tools/bootstrap.sh test   install what is missing, check the format, build with
#                                  warnings as errors, run every test
# Only installing needs root: as root apt-get runs as it is; as another user
# it runs through sudo where sudo lets this user in, else the script prints
# the line to run as root and stops. The build, the game and the tests run
# as the user who started the script.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev
    libgtest-dev googletest nlohmann-json3-dev
    xvfb xauth xdotool x11-apps imagemagick python3
    clang-format-14
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    elif command -v sudo >/dev/null && sudo -v; then
        sudo apt-get update
        sudo apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "bootstrap: packages are missing and only root can install them; as root, run" >&2
        echo "apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
        echo "then run this again as yourself." >&2
        exit 1
    fi
fi

jobs=$(nproc)
build() { # dir, extra cmake options...
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# Every C++ file must already be in the repo's .clang-format style.
format_check() {
    local files
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        files=$(git ls-files '*.cpp' '*.h')
    else
        files=$(find core play screens platform tests tools \( -name '*.cpp' -o -name '*.h' \))
    fi
    echo "$files" | xargs clang-format-14 --dry-run --Werror
}

# The in-process tests once more, all in one process in a random order: a test
# that leans on what another left behind fails. The seed repeats the order.
shuffled() { # build dir
    local seed=$((RANDOM + 1))
    echo "in-process tests shuffled: $1/zorvina_tests --gtest_shuffle --gtest_random_seed=$seed"
    "$1/zorvina_tests" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
}

case "${1:-}" in
play)
    build build -DZORVINA_WERROR=OFF
    exec ./build/zorvina
    ;;
test)
    format_check
    build build -DZORVINA_WERROR=ON
    (cd build && ctest --output-on-failure -j "$jobs")
    shuffled build
    # Some warnings come only with the inlining of -O3: Release is built too
    # (not tested again), so that every build type builds with -Werror.
    build build-release -DCMAKE_BUILD_TYPE=Release -DZORVINA_WERROR=ON
    build build-sanitize -DZORVINA_SANITIZE=ON -DZORVINA_WERROR=ON
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
    shuffled build-sanitize
    ;;
*)
    echo "usage: bash tools/bootstrap.sh play|test" >&2
    exit 2
    ;;
esac
