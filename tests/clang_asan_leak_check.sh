#!/bin/sh
# Under clang's AddressSanitizer, as under GCC's, the headless runner checks
# for leaks at its end: the call must be compiled in, though clang tells of
# the sanitizer only through __has_feature.
#   clang_asan_leak_check.sh CLANG++ SOURCE_DIR
set -eu
"$1" -std=c++20 -fsanitize=address -E -I"$2" "$2/platform/headless/headless_backend.cpp" \
    | grep -q '__lsan_do_leak_check();'
