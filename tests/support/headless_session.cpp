// Opens the headless platform once per test process.
#include "support/headless_session.h"

#include "platform/headless/headless.h"
#include "support/runner.h"

const std::string& headless_session()
{
    static const std::string dir = [] {
        std::string folder = make_game_dir();
        headless_open(folder);
        return folder;
    }();
    return dir;
}
