// Limits of the level file format that the loader and the editor share.
#pragma once

// A row line is read whole only up to 1022 characters (1024 bytes with its
// CR LF), so no level may be wider; the height has the same bound so that a
// level's grid stays small in memory and cheap to draw every frame.
constexpr int level_size_limit = 1022;
