#pragma once
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct BinaryRun {
    int status = -1;         // exit status, or 128 + signal
    std::string out;         // standard output
    std::string err;         // standard error
    double seconds = 0;      // wall time
};

// Runs the built nimbrel with the given arguments and environment additions (NAME=value),
// feeding `input` to its standard input. NIMBREL_DISPLAY=none unless the environment says else.
BinaryRun run_binary(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {},
                     const std::string& input = "");

}  // namespace testing_support
