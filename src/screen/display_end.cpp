// Placeholder; the screen issue fills it in.
#include "screen/display.h"

void display_end() {}
