// The desktop program's entry: everything else is the game's and the platform's.
#include "core/game.h"

int main(int argc, char** argv)
{
    game_entry(argc, argv);
}
