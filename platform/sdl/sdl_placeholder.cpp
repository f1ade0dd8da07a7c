// Stand-in for the window backend until it lands: runs like the headless one, unseen.
#include "platform/common/internal.h"

#include <cstdlib>

void backend_start(const RuntimeSettings& /*settings*/, const std::string& /*title*/) {}
void backend_present(const uint16_t* /*pixels*/) {}
MouseState backend_mouse()
{
    return MouseState{0, 0, 0, 0};
}
int backend_key(int /*key_code*/)
{
    return 0;
}
void backend_sound_load(int /*slot*/, const std::string& /*path*/) {}
void backend_sound_play(int /*slot*/, float /*pan*/, float /*volume*/) {}
bool backend_music_play(const std::string& /*path*/, int /*loop*/)
{
    return true;
}
void backend_music_stop() {}
void backend_music_volume(float /*volume*/) {}
void backend_trace(const std::string& /*call*/) {}
void backend_exit(int status)
{
    std::exit(status);
}
