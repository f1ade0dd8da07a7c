#!/usr/bin/env bash
# tools/bootstrap.sh installs packages as root, through sudo or not at all,
# and builds and plays as the user who started it. Tried on a copy of the
# script with stand-ins on PATH for id, dpkg-query, sudo, apt-get, cmake,
# nproc and the game, each of which writes to a log what it was asked and
# under which user id; nothing is installed and no root is needed.
#   tests/bootstrap_check.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: bootstrap_check.sh SOURCE_DIR}" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/tools" "$work/repo/build" "$work/bin" "$work/system"
cp "$source_dir/tools/bootstrap.sh" "$work/repo/tools/"
log=$work/log

# A stand-in that logs its name, its arguments and the user id it runs as.
stub() { # name, body
    printf '#!/bin/bash\necho "%s $* (uid $(id -u))" >>"%s"\n%s\n' "$(basename "$1")" "$log" "${2:-}" >"$1"
    chmod +x "$1"
}
printf '#!/bin/bash\necho "$STUB_UID"\n' >"$work/bin/id"
printf '#!/bin/bash\nfor p in $STUB_MISSING; do [ "${!#}" = "$p" ] && exit 1; done\necho "install ok installed"\n' \
    >"$work/bin/dpkg-query"
printf '#!/bin/bash\necho 2\n' >"$work/bin/nproc"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/nproc"
stub "$work/bin/apt-get"
stub "$work/bin/cmake"
stub "$work/repo/build/zorvina"
# sudo: -v answers as STUB_SUDO says; a command runs as root.
stub "$work/sudo" '[ "$1" = -v ] && exit "$STUB_SUDO"; STUB_UID=0 exec "$@"'
# The few real tools the script needs, and nothing else of the system's.
for tool in dirname grep; do
    ln -s "$(command -v "$tool")" "$work/system/$tool"
done

failures=0
# Runs `bootstrap.sh play` as user STUB_UID with the packages STUB_MISSING
# missing; sudo is on PATH and answers -v with status SUDO ("none": no sudo).
check() { # name, uid, missing, sudo, expected status, expected log, expected text on stderr
    local name=$1 path=$work/bin:$work/system
    : >"$log"
    rm -f "$work/bin/sudo"
    if [ "$4" != none ]; then
        cp "$work/sudo" "$work/bin/sudo"
    fi
    local status=0
    STUB_UID=$2 STUB_MISSING=$3 STUB_SUDO=$4 PATH=$path \
        /bin/bash "$work/repo/tools/bootstrap.sh" play >"$work/out" 2>"$work/err" || status=$?
    local problems=""
    [ "$status" -eq "$5" ] || problems+=" status $status, not $5;"
    [ "$(cat "$log")" = "$6" ] || problems+=" the calls were:
$(cat "$log")
  not:
$6
"
    [ -z "$7" ] || grep -qxF "$7" "$work/err" || problems+=" no line '$7' on stderr: $(cat "$work/err");"
    if [ -n "$problems" ]; then
        echo "FAIL $name:$problems"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

built_as() { # uid
    printf 'cmake -S . -B build -DZORVINA_WERROR=OFF (uid %s)\ncmake --build build -j 2 (uid %s)\nzorvina  (uid %s)' \
        "$1" "$1" "$1"
}
to_run="apt-get update && apt-get install --no-install-recommends xdotool clang-format-14"

check "root, nothing missing" 0 "" none 0 "$(built_as 0)" ""
check "root, packages missing" 0 "xdotool clang-format-14" none 0 \
    "apt-get update (uid 0)
apt-get install -y --no-install-recommends xdotool clang-format-14 (uid 0)
$(built_as 0)" ""
check "user, nothing missing: no root at all" 1000 "" 0 0 "$(built_as 1000)" ""
check "user, packages missing, sudo lets them in" 1000 "xdotool clang-format-14" 0 0 \
    "sudo -v (uid 1000)
sudo apt-get update (uid 1000)
apt-get update (uid 0)
sudo apt-get install -y --no-install-recommends xdotool clang-format-14 (uid 1000)
apt-get install -y --no-install-recommends xdotool clang-format-14 (uid 0)
$(built_as 1000)" ""
check "user, packages missing, sudo refuses" 1000 "xdotool clang-format-14" 1 1 "sudo -v (uid 1000)" "$to_run"
check "user, packages missing, no sudo" 1000 "xdotool clang-format-14" none 1 "" "$to_run"

echo "$((6 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
