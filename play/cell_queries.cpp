// What lies in the cell next to a point of a creature's box.
#include "play/play.h"
#include "core/state.h"

float solid_beside(float, float, float) { return 0; }
float spikes_beside(float, float, float) { return 0; }
float solid_below(float, float) { return 0; }
float spring_here(float, float) { return 0; }
float spring_below(float, float) { return 0; }
float spikes_below(float, float) { return 0; }
float door_here(float, float) { return 0; }
float on_conveyor(float, float) { return 0; }
