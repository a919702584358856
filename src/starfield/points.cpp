// Placeholder; the star field issue fills it in.
#include "starfield/point.h"

Point* points = nullptr;

void points_seed() {}
void points_step() {}
