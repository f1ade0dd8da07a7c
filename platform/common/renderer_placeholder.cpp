// Stand-in for the software renderer until it lands: draws nothing, loads nothing.
#include "platform/common/internal.h"

namespace {
uint16_t pixels[screen_width * screen_height] = {};
}

void sprite_load(const std::string& /*file*/, int /*slot*/) {}
void sprite_load_frames(const std::string& /*file*/, int /*slot*/, int /*frame_w*/, int /*frame_h*/) {}
void background_load(const std::string& file)
{
    backend_trace("background_load " + trace_word(file));
}
void sprite_draw(int /*slot*/, int /*x*/, int /*y*/) {}
void sprite_draw_frame(int /*slot*/, int /*frame*/, int /*x*/, int /*y*/) {}
void sprite_draw_rotated(int /*slot*/, int /*x*/, int /*y*/, float /*angle*/) {}
void line_draw(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*colour*/) {}
void rect_fill(int /*x*/, int /*y*/, int /*w*/, int /*h*/, int /*colour*/) {}
void font_load(const std::string& /*file*/, int /*font*/) {}
void font_select(int /*font*/) {}
CharSize font_char_size()
{
    return CharSize{8, 8};
}
void text_print(const std::string& /*text*/, float /*x*/, float /*y*/) {}
void number_print(float /*number*/, float /*x*/, float /*y*/) {}
const uint16_t* renderer_pixels()
{
    return pixels;
}
void renderer_begin_frame() {}
bool sprite_info(int /*slot*/, SpriteInfo& /*info*/)
{
    return false;
}
bool font_info(int /*font*/, CharSize& /*size*/)
{
    return false;
}
