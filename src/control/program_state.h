#pragma once

// Puts every global of the program back to the value a fresh process starts with,
// so that one process can run the program more than once (the tests do).
void program_reset();
