// The state dump: every global of the game written as JSON.
#include "core/state_json.h"
#include "core/state.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

void put_number(std::string& out, float value)
{
    if (std::isnan(value)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "\"-inf\"" : "\"inf\"";
        return;
    }
    // A reader that keeps "-0" as the integer 0 would lose the sign.
    if (value == 0 && std::signbit(value)) {
        out += "-0.0";
        return;
    }
    // Shortest digits that read back as the same float.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void put_string(std::string& out, const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7e) {
            // One escape per byte: the game's texts are bytes, not Unicode.
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Nested arrays, the first index outermost: a grid is an array of columns.
void put_dimension(std::string& out, const NumArray& array, size_t dimension, size_t& next)
{
    out += '[';
    const int size = array.size(static_cast<int>(dimension));
    for (int i = 0; i < size; ++i) {
        if (i > 0) {
            out += ',';
        }
        if (dimension + 1 < array.sizes.size()) {
            put_dimension(out, array, dimension + 1, next);
        } else {
            put_number(out, array.cells[next++]);
        }
    }
    out += ']';
}

void put_array(std::string& out, const NumArray& array)
{
    if (array.sizes.empty()) {
        out += "[]";
        return;
    }
    size_t next = 0;
    put_dimension(out, array, 0, next);
}

using Field = std::pair<const char*, float>;

// The object's fields; closed unless more fields follow.
void put_record(std::string& out, std::initializer_list<Field> fields, bool close = true)
{
    out += '{';
    bool first = true;
    for (const Field& field : fields) {
        if (!first) {
            out += ',';
        }
        first = false;
        put_string(out, field.first);
        out += ':';
        put_number(out, field.second);
    }
    if (close) {
        out += '}';
    }
}

void put_walker(std::string& out, const Walker& w)
{
    put_record(out,
        { { "x", w.x }, { "y", w.y }, { "vx", w.vx }, { "vy", w.vy }, { "fall_accel", w.fall_accel },
            { "command_latch", w.command_latch }, { "dir", w.dir }, { "reserved", w.reserved },
            { "facing", w.facing }, { "in_air", w.in_air }, { "jump_speed", w.jump_speed },
            { "jumping", w.jumping }, { "anim_timer", w.anim_timer }, { "anim_frame", w.anim_frame },
            { "last_frame", w.last_frame }, { "dying", w.dying }, { "death_timer", w.death_timer },
            { "bounced", w.bounced }, { "carry_dir", w.carry_dir }, { "on_carrier", w.on_carrier },
            { "on_belt", w.on_belt }, { "has_hammer", w.has_hammer } });
}

void put_coin(std::string& out, const Coin& c)
{
    put_record(out,
        { { "x", c.x }, { "y", c.y }, { "anim_frame", c.anim_frame }, { "anim_timer", c.anim_timer },
            { "last_frame", c.last_frame } });
}

void put_carrier(std::string& out, const Carrier& c)
{
    put_record(out,
        { { "x", c.x }, { "y", c.y }, { "vx", c.vx }, { "dir", c.dir }, { "next_dir", c.next_dir },
            { "pause_timer", c.pause_timer }, { "anim_frame", c.anim_frame }, { "anim_timer", c.anim_timer },
            { "last_frame", c.last_frame } });
}

void put_enemy(std::string& out, const Enemy& e)
{
    put_record(out,
        { { "x", e.x }, { "y", e.y }, { "vx", e.vx }, { "vy", e.vy }, { "dir", e.dir },
            { "facing", e.facing }, { "anim_frame", e.anim_frame }, { "anim_timer", e.anim_timer },
            { "last_frame", e.last_frame }, { "dying", e.dying }, { "reserved", e.reserved } });
}

void put_hammer(std::string& out, const Hammer& h)
{
    put_record(out, { { "x", h.x }, { "y", h.y } });
}

void put_popup(std::string& out, const ScorePopup& p)
{
    put_record(out, { { "x", p.x }, { "y", p.y }, { "timer", p.timer } }, false);
    out += ",\"text\":";
    put_string(out, p.text);
    out += '}';
}

template <typename Record, typename Writer>
void put_records(std::string& out, const char* name, const RecordArray<Record>& array, Writer write)
{
    out += ",\n";
    put_string(out, name);
    out += ":[";
    for (size_t i = 0; i < array.items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        write(out, array.items[i]);
    }
    out += ']';
}

void put_grid(std::string& out, const char* name, const NumArray& array)
{
    out += ",\n";
    put_string(out, name);
    out += ':';
    put_array(out, array);
}

} // namespace

std::string state_json(int passes, const std::string& ended, int runtime_error)
{
    std::string out = "{";
    for (int i = 0; i < game_scalar_count; ++i) {
        out += i > 0 ? ",\n" : "\n";
        put_string(out, game_scalars[i].name);
        out += ':';
        put_number(out, *game_scalars[i].value);
    }
    put_grid(out, "tile_grid", tile_grid);
    put_grid(out, "editor_grid", editor_grid);
    put_grid(out, "palette_sprites", palette_sprites);
    put_records(out, "walkers", walkers, put_walker);
    put_records(out, "coins", coins, put_coin);
    put_records(out, "carriers", carriers, put_carrier);
    put_records(out, "enemies", enemies, put_enemy);
    put_records(out, "hammers", hammers, put_hammer);
    put_records(out, "score_popups", score_popups, put_popup);
    out += ",\n\"passes\":" + std::to_string(passes);
    out += ",\n\"ended\":";
    put_string(out, ended);
    out += ",\n\"runtime_error\":" + std::to_string(runtime_error) + "\n}\n";
    return out;
}
