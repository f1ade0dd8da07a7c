// The state dump: every global of the game written as JSON.
#include "core/state_json.h"
#include "core/state.h"

#include <cmath>

namespace {

void put_number(std::string& out, float value)
{
    if (!std::isfinite(value)) {
        // JSON has no number for them: "nan", "inf", "-inf" as strings.
        out += '"' + exact_float_text(value) + '"';
    } else if (value == 0 && std::signbit(value)) {
        // A reader that keeps "-0" as the integer 0 would lose the sign.
        out += "-0.0";
    } else {
        out += exact_float_text(value);
    }
}

void put_string(std::string& out, const std::string& text)
{
    // One escape per byte: the game's texts are bytes, not Unicode.
    out += '"';
    out += escape_bytes(text, { { '"', "\\\"" }, { '\\', "\\\\" } }, "\\u00", HexCase::lower);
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

// One "name":value pair of an object, after the separator unless it is the first.
void put_field(std::string& out, bool& first, const char* separator, const char* name, float value)
{
    if (!first) {
        out += separator;
    }
    first = false;
    put_string(out, name);
    out += ':';
    put_number(out, value);
}

// Each record's number fields in the list's order, written by one overload
// per record type.
#define PUT_FIELD(name, start) put_field(out, first, ",", #name, record.name);
#define DEFINE_PUT_FIELDS(Record, array, fields)                                                             \
    void put_fields(std::string& out, const Record& record)                                                  \
    {                                                                                                        \
        bool first = true;                                                                                   \
        fields(PUT_FIELD)                                                                                    \
    }
GAME_RECORD_ARRAYS(DEFINE_PUT_FIELDS)
#undef DEFINE_PUT_FIELDS
#undef PUT_FIELD

// Fields beyond the numbers: only a popup has one.
template <typename Record> void put_text(std::string&, const Record&) { }

void put_text(std::string& out, const ScorePopup& popup)
{
    out += ",\"text\":";
    put_string(out, popup.text);
}

template <typename Record>
void put_records(std::string& out, const char* name, const RecordArray<Record>& array)
{
    out += ",\n";
    put_string(out, name);
    out += ":[";
    for (size_t i = 0; i < array.items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += '{';
        put_fields(out, array.items[i]);
        put_text(out, array.items[i]);
        out += '}';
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
    std::string out = "{\n";
    bool first = true;
#define PUT_SCALAR(name, value) put_field(out, first, ",\n", #name, name);
    GAME_CONSTANTS(PUT_SCALAR)
    GAME_SCALARS(PUT_SCALAR)
#undef PUT_SCALAR
#define PUT_GRID(name) put_grid(out, #name, name);
    GAME_GRIDS(PUT_GRID)
#undef PUT_GRID
#define PUT_RECORD_ARRAY(Record, name, fields) put_records(out, #name, name);
    GAME_RECORD_ARRAYS(PUT_RECORD_ARRAY)
#undef PUT_RECORD_ARRAY
    out += ",\n\"passes\":" + std::to_string(passes);
    out += ",\n\"ended\":";
    put_string(out, ended);
    out += ",\n\"runtime_error\":" + std::to_string(runtime_error) + "\n}\n";
    return out;
}
