// Sprite slots: single images and animation strips, loaded with the colour
// key and drawn whole or one frame at a time.
#include "internal.h"
#include "surfaces.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int sprite_slots = 256;
// (255, 0, 128) in the game's colour numbering.
constexpr uint32_t sprite_key = 255 + 0 * 256 + 128 * 65536;

Sprite sprites[sprite_slots];

bool slot_valid(int slot)
{
    return slot >= 0 && slot < sprite_slots;
}

} // namespace

// True when a w x h picture at (x, y) has no pixel on the screen. The play
// screen hands over every creature of a level each frame, up to a hundred
// thousand walkers, nearly all of them off the screen: this answer must come
// before any other work.
static bool off_screen(int x, int y, int w, int h)
{
    return x >= screen_width || y >= screen_height || static_cast<int64_t>(x) + w <= 0
        || static_cast<int64_t>(y) + h <= 0;
}

void sprites_forget()
{
    std::fill(std::begin(sprites), std::end(sprites), Sprite {});
}

const Sprite* sprite_slot(int slot)
{
    if (!slot_valid(slot) || sprites[slot].image.empty()) {
        return nullptr;
    }
    return &sprites[slot];
}

void sprite_load(const std::string& file, int slot)
{
    if (!slot_valid(slot)) {
        return;
    }
    Sprite& sprite = sprites[slot];
    sprite = Sprite();
    if (surface_load(file, "image", true, sprite_key, sprite.image)) {
        sprite.frame_width = sprite.image.width;
        sprite.frame_height = sprite.image.height;
        sprite.frames = 1;
    }
}

void sprite_load_frames(const std::string& file, int slot, int frame_w, int frame_h)
{
    if (!slot_valid(slot)) {
        return;
    }
    Sprite& sprite = sprites[slot];
    sprite = Sprite();
    if (!surface_load(file, "image", true, sprite_key, sprite.image)) {
        return;
    }
    // A frame size that does not fit the image leaves a strip without frames:
    // it still draws whole, but no frame of it draws.
    if (frame_w < 1 || frame_h < 1 || frame_w > sprite.image.width || frame_h > sprite.image.height) {
        return;
    }
    sprite.frame_width = frame_w;
    sprite.frame_height = frame_h;
    sprite.frames = (sprite.image.width / frame_w) * (sprite.image.height / frame_h);
}

bool sprite_info(int slot, SpriteInfo& info)
{
    const Sprite* sprite = sprite_slot(slot);
    if (sprite == nullptr) {
        return false;
    }
    info.width = sprite->image.width;
    info.height = sprite->image.height;
    info.frame_width = sprite->frame_width;
    info.frame_height = sprite->frame_height;
    info.frames = sprite->frames;
    return true;
}

void sprite_draw(int slot, int x, int y)
{
    if (x >= screen_width || y >= screen_height) {
        return;
    }
    const Sprite* sprite = sprite_slot(slot);
    if (sprite == nullptr || off_screen(x, y, sprite->image.width, sprite->image.height)) {
        return;
    }
    surface_blit(sprite->image, 0, 0, sprite->image.width, sprite->image.height, x, y);
}

void sprite_draw_frame(int slot, int frame, int x, int y)
{
    if (x >= screen_width || y >= screen_height) {
        return;
    }
    const Sprite* sprite = sprite_slot(slot);
    if (sprite == nullptr || frame < 0 || frame >= sprite->frames
        || off_screen(x, y, sprite->frame_width, sprite->frame_height)) {
        return;
    }
    // Frames run left to right, then on to the next row of the strip.
    const int per_row = sprite->image.width / sprite->frame_width;
    const int sx = (frame % per_row) * sprite->frame_width;
    const int sy = (frame / per_row) * sprite->frame_height;
    surface_blit(sprite->image, sx, sy, sprite->frame_width, sprite->frame_height, x, y);
}
