#!/bin/sh
# Makes the game's images, fonts, sounds and music again (needs python3-pil, lame, xfonts-base).
exec /usr/bin/python3 "$(dirname "$0")/make_assets.py" "$@"
