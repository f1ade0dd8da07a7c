// Must not compile: with the game's include paths, platform/common/ is not there.
#include "platform/common/internal.h"
