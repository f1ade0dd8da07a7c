// The program entry: fixed display settings, then the game.
#include "core/game.h"
#include "platform/platform.h"

#include <string>

void game_entry(int argc, char** argv)
{
    // The command line as the program was started, for the platform.
    std::string command_line;
    for (int i = 0; i < argc; ++i) {
        command_line += argv[i];
        command_line += " ";
    }

    RuntimeSettings settings;
    settings.width = screen_width;
    settings.height = screen_height;
    settings.frames_per_second = 60;
    settings.fullscreen = true;
    runtime_settings_set(settings);

    runtime_start(command_line, "Zorvina");
    game_main();
    program_end();
}
