#!/usr/bin/env bash
# Fuzzes the level loader with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (needs clang-14 and libclang-rt-14-dev).
#   bash tools/fuzz/run.sh [SECONDS] [more libFuzzer options...]
# New interesting inputs gather in build-fuzz/corpus; a crash is written to
# build-fuzz/ and can be replayed with: build-fuzz/level_loader_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
shift || true
# Absolute paths: the game makes its program folder the working folder.
out=$PWD/build-fuzz
seeds=$PWD/tests/fixtures/levels
mkdir -p "$out/corpus"

sources=(core/*.cpp play/*.cpp screens/*.cpp platform/common/*.cpp)
for source in platform/headless/*.cpp; do
    case "$source" in
        *_main.cpp) ;;
        *) sources+=("$source") ;;
    esac
done

clang++-14 -std=c++20 -g -O1 -ffp-contract=off -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I. "${sources[@]}" tools/fuzz/level_loader_fuzz.cpp \
    $(pkg-config --cflags --libs libpng zlib) -o "$out/level_loader_fuzz"

"$out/level_loader_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -artifact_prefix="$out/" "$@" "$out/corpus" "$seeds"
