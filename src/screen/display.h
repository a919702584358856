#pragma once

// Takes the screen over from the system, and gives it back as it was found.
void display_start();
void display_end();
