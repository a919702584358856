/*
 * Calls the settings, messages, options, stop check and display resets, and clears both array
 * pointers itself so none outlives its run.
 */
#include "control/program_state.h"

#include "control/messages.h"
#include "control/options.h"
#include "control/settings.h"
#include "frame/stop_check.h"
#include "screen/display.h"
#include "starfield/point.h"
#include "starfield/star.h"

void program_reset() {
    settings_reset();
    messages_reset();
    options_reset();
    stars = nullptr;
    points = nullptr;
    stop_check_reset();
    display_reset();
}
