#pragma once

// One whole run, from machine check to exit status; the process exits with its low 8 bits.
int run_nimbrel(int argc, const char* const* argv);
