// What lies in the cell next to a point of a creature's box.
#include "core/cell_kinds.h"
#include "core/state.h"
#include "play/play.h"

namespace {

// Wide enough that a saturated column or row plus one cannot overflow.
bool inside_grid(long long column, long long row)
{
    if (tile_grid.sizes.size() != 2) {
        return false;
    }
    return column >= 0 && column < tile_grid.sizes[0] && row >= 0 && row < tile_grid.sizes[1];
}

// Outside the grid there is nothing: no wall, floor, spike, spring, door or
// belt. Points beside the level's left and right edges are asked for in play,
// and a row outside is answered the same way rather than ending the game.
float cell_at(long long column, long long row)
{
    if (!inside_grid(column, row)) {
        return static_cast<float>(cell_empty);
    }
    return tile_grid.at(static_cast<int>(column), static_cast<int>(row));
}

// Truncation toward zero: a point just left of or above the grid (between
// -20 and 0) still lies in column or row 0.
long long cell_index(float pixels)
{
    return to_int(pixels / tile_size);
}

float cell_beside(float x, float y, float dir)
{
    return cell_at(cell_index(x) + to_int(dir), cell_index(y));
}

float cell_below(float x, float y)
{
    return cell_at(cell_index(x), cell_index(y) + 1);
}

float cell_here(float x, float y)
{
    return cell_at(cell_index(x), cell_index(y));
}

float answer(bool found)
{
    return found ? 1.0f : 0.0f;
}

} // namespace

float cell_edge(float v)
{
    return tile_size * static_cast<float>(cell_index(v));
}

bool pointer_cell(int& column, int& row)
{
    column = to_int((mouse_x + camera_x) / tile_size);
    row = to_int((mouse_y + camera_y) / tile_size);
    return inside_grid(column, row);
}

float solid_beside(float x, float y, float dir)
{
    const CellKind* kind = kind_of_cell(cell_beside(x, y, dir));
    return answer(kind != nullptr && kind->solid_from_side);
}

float spikes_beside(float x, float y, float dir)
{
    return answer(holds(cell_beside(x, y, dir), cell_spikes));
}

float solid_below(float x, float y)
{
    const CellKind* kind = kind_of_cell(cell_below(x, y));
    return answer(kind != nullptr && kind->solid_from_above);
}

float spring_here(float x, float y)
{
    return answer(holds(cell_here(x, y), cell_spring));
}

float spring_below(float x, float y)
{
    return answer(holds(cell_below(x, y), cell_spring));
}

float spikes_below(float x, float y)
{
    return answer(holds(cell_below(x, y), cell_spikes));
}

float door_here(float x, float y)
{
    return answer(holds(cell_here(x, y), cell_door));
}

float on_conveyor(float x, float y)
{
    return answer(holds(cell_below(x, y), cell_belt));
}
