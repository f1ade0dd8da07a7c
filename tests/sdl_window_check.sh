#!/usr/bin/env bash
# The desktop build in a real (virtual) X window: it opens, draws, follows the
# mouse, and both the main menu's quit button and closing the window end it
# with status 0.
#   tests/sdl_window_check.sh BUILD_DIR
# Needs xvfb-run, xauth, xdotool, xwd and ImageMagick's /usr/bin/convert.
set -euo pipefail

fail() {
    echo "sdl_window_check: $*" >&2
    exit 1
}

# Asks the window to close, as a window manager's close button does.
close_window() { # window id
    /usr/bin/python3 - "$1" <<'PYTHON'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x11.XOpenDisplay(None)
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = int(sys.argv[1])
event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.client.format = 32
event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.client.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
PYTHON
}

# ------------------------------------------------------------ inside the X server
if [ "${1:-}" = "--inside" ]; then
    work=$2
    cd "$work"
    touch started
    set -E
    trap 'fail "a step failed at line $LINENO"' ERR

    # Starts the game; sets pid and window once its window shows.
    start_game() {
        # In a sanitizer build, the system libraries SDL loads (D-Bus, the GL
        # driver) keep memory past the end; leaks of our own code are the unit
        # tests' to find.
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy ./zorvina >zorvina.log 2>&1 &
        pid=$!
        find_window
        # SDL may make the window again for its renderer: look for it anew.
        sleep 1
        find_window
    }
    find_window() {
        window=""
        for _ in $(seq 100); do
            window=$(xdotool search --onlyvisible --name '^Zorvina$' 2>/dev/null | head -n 1 || true)
            if [ -n "$window" ] && xdotool getwindowgeometry "$window" >/dev/null 2>&1; then
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || { cat zorvina.log; fail "the program ended before its window opened"; }
            sleep 0.1
        done
        fail "no window titled Zorvina"
    }

    # Waits for the game to end by itself and checks it ended with status 0.
    expect_clean_end() { # what ended it
        for _ in $(seq 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            fail "$1 did not end the program"
        fi
        status=0
        wait "$pid" || status=$?
        [ "$status" -eq 0 ] || { cat zorvina.log; fail "$1 ended the program with status $status"; }
    }

    start_game

    # Where the 320 x 240 picture lies: scaled by whole numbers, centred.
    find_picture() {
        eval "$(xdotool getwindowgeometry --shell "$window")"
        scale=$((WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240))
        [ "$scale" -ge 1 ] || fail "window of ${WIDTH}x${HEIGHT} is smaller than the picture"
        left=$((X + (WIDTH - 320 * scale) / 2))
        top=$((Y + (HEIGHT - 240 * scale) / 2))
    }
    # Presses a key that switches full screen; waits for the window's size.
    switch_fullscreen() { # key, expected width
        xdotool key "$1"
        for _ in $(seq 40); do
            sleep 0.25
            find_picture
            [ "$WIDTH" -eq "$2" ] && return 0
        done
        fail "$1 left the window ${WIDTH} wide, not $2"
    }
    find_picture
    [ "$WIDTH" -eq 1024 ] || fail "the window starts ${WIDTH} wide, not full screen"
    to_screen() { # picture x, y -> screen x, y at the middle of that pixel
        echo "$((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2))"
    }
    shot() {
        xwd -root -silent >"$1.xwd"
        /usr/bin/convert "$1.xwd" "$1.png"
    }

    # Start-up loads every image before the first frame: on a busy machine
    # that takes a while, so look again until something shows.
    # shellcheck disable=SC2046
    xdotool mousemove $(to_screen 40 40)
    drawn=no
    for _ in $(seq 40); do
        sleep 0.25
        shot first
        if [ "$(/usr/bin/convert first.png -format '%[fx:maxima]' info:)" != "0" ]; then
            drawn=yes
            break
        fi
    done
    [ "$drawn" = yes ] || fail "the window shows only black"
    sleep 0.5
    shot first

    # The pointer glyph follows the mouse: the picture changes where it went.
    pointer_area() { # the 12 x 12 picture pixels from (150, 60), as a checksum
        /usr/bin/convert "$1.png" -crop "$((12 * scale))x$((12 * scale))+$((left + 150 * scale))+$((top + 60 * scale))" \
            rgb:- | md5sum
    }
    # shellcheck disable=SC2046
    xdotool mousemove $(to_screen 150 60)
    moved=no
    for _ in $(seq 40); do
        sleep 0.25
        shot second
        if [ "$(pointer_area first)" != "$(pointer_area second)" ]; then
            moved=yes
            break
        fi
    done
    [ "$moved" = yes ] || fail "moving the mouse changed nothing on the screen"

    # F11 leaves full screen (a window three times the picture's size) and
    # Alt+Enter comes back; then F11 again, so that the quit click below
    # lands through a window's mapping.
    switch_fullscreen F11 960
    switch_fullscreen alt+Return 1024
    switch_fullscreen F11 960

    # The quit button covers 224..287 x 160..223 of the picture.
    # shellcheck disable=SC2046
    xdotool mousemove $(to_screen 256 192)
    sleep 0.3
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    expect_clean_end "the quit button"

    # Closing the window ends the program as the quit button does, here in
    # level 1, whose load starts the music.
    click() { # picture x, y
        # shellcheck disable=SC2046
        xdotool mousemove $(to_screen "$1" "$2")
        sleep 0.3
        xdotool mousedown 1
        sleep 0.3
        xdotool mouseup 1
        sleep 0.3
    }
    start_game
    sleep 1
    find_picture
    click 80 170 # play
    click 100 120 # level 1
    sleep 0.5
    close_window "$window"
    expect_clean_end "closing the window"
    # Every sound and the music were read from their files.
    if grep -E "not found|cannot be" zorvina.log; then
        fail "a sound, the music or a picture did not load"
    fi
    grep -q "^Zorvina: starting" zorvina.log || fail "the game printed no start line"
    echo "sdl_window_check: window drawn, mouse followed, quit and close with status 0"
    exit 0
fi

# ------------------------------------------------------------ outside: set up and start X
build=$(cd "${1:?usage: sdl_window_check.sh BUILD_DIR}" && pwd)
for file in zorvina sprites/menu.bmp fonts/font1.png; do
    if [ ! -e "$build/$file" ]; then
        echo "sdl_window_check: skipped, $build/$file is missing"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/zorvina" "$work/"
for folder in sprites music fonts livelli; do
    [ -d "$build/$folder" ] && cp -r "$build/$folder" "$work/"
done

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
# Another X server may take the same display number at the same moment: try
# again, but only when the X server itself did not start.
for attempt in 1 2 3; do
    status=0
    xvfb-run -a -s "-screen 0 1024x768x24" "$script" --inside "$work" || status=$?
    [ "$status" -eq 0 ] && exit 0
    [ -e "$work/started" ] && exit 1
    echo "sdl_window_check: no X server on attempt $attempt" >&2
    sleep 1
done
exit 1
