// Placeholder; the star field issue fills it in.
#include "starfield/star.h"

Star* stars = nullptr;

void stars_seed() {}
void stars_step() {}
