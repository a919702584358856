// Feeds argument vectors of any bytes and lengths to the option reader. The input is split at
// NUL bytes into arguments, so the fuzzer can grow the list as well as each argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/options.h"
#include "control/program_state.h"
#include "control/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"nimbrel"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(current);

    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    program_reset();
    options_set_arguments(static_cast<int>(argv.size()), argv.data());
    int16_t result = read_options();

    // What reading promises whatever the input: a result of 0 or -1 and every count in range.
    if (result != 0 && result != -1) __builtin_trap();
    if (star_count < 0 || star_count > 32767 || point_count < 0 || point_count > 32767) __builtin_trap();
    if (spiral_mode > 3 || vsync_wait > 32767 || edge_odds > 32767 || time_limit > 32767) __builtin_trap();
    return 0;
}
