// Pictures a test can read back: every sprite slot a solid colour of its own
// (every strip frame its own shade), a known background and a font whose
// glyphs are solid white boxes, so each drawn item shows where it landed.
#pragma once

#include "support/bmp_writer.h"

#include <functional>
#include <string>

// Glyph cell of the synthetic font: odd sizes, so centring lands on halves.
constexpr int synthetic_glyph_width = 5;
constexpr int synthetic_glyph_height = 9;

// Distinct for every slot and frame, never the colour key or the background.
Rgb synthetic_colour(int slot, int frame = 0);

// true where the sprite is coloured, false where it lets the picture through.
using SpritePattern = std::function<bool(int x, int y)>;
void load_synthetic_sprite(int slot, int frame_w, int frame_h, int frames, const SpritePattern& pattern);

// Every slot the play screen and the menus draw, at the sizes the game's own
// images have, and the background; each test frame then starts from it.
void load_synthetic_sprites();
// Selects the white-box font (as font 1); font_select(0) goes back.
void use_synthetic_font();
// Starts a new frame from the synthetic background.
void begin_synthetic_frame();

// What covers a screen pixel: "background", "black", "white", "slot S frame F"
// or "other N".
std::string seen(int x, int y);
std::string slot_name(int slot, int frame = 0);
