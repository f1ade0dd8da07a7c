// Limits of the level file format that the loader and the editor share.
#pragma once

// A row line is read whole only up to 1022 characters (1024 bytes with its
// CR LF), so no level may be wider; the height has the same bound so that a
// level's grid stays small in memory and cheap to draw every frame.
constexpr int level_size_limit = 1022;

// The built-in levels, 1 to builtin_level_count.
constexpr int builtin_level_count = 6;

// The custom level slots: the PLAY page plays any of them, the editor makes
// them from first_made_slot on.
constexpr int first_custom_slot = 0;
constexpr int first_made_slot = 1;
constexpr int last_custom_slot = 6;
