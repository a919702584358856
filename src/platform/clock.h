#pragma once
#include <cstdint>

// The calendar time in whole seconds since 1970-01-01 00:00:00 UTC, as 32 bits.
int32_t clock_seconds();
