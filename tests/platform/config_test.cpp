#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host/config.h"

namespace {

// Sets a variable for as long as it lives, and puts back what was there.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~Variable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Virtual time starts at the second given, when the 32-bit calendar clock can show it; anything
// else is named on standard error and real time kept.
TEST(HostConfig, ClockStartsOnlyAtASecondTheCalendarClockCanShow) {
    struct Case {
        const char* value;
        std::optional<int64_t> start;  // unset: refused
    };
    const Case cases[] = {
        {"1000", 1000},
        {"0", 0},
        {"-1", -1},
        {"-2147483648", INT32_MIN},
        {"4294967295", UINT32_MAX},
        {"-2147483649", std::nullopt},
        {"4294967296", std::nullopt},
        {"9223372036854775807", std::nullopt},   // the start plus the seconds run would overflow
        {"-9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},  // past 64 bits
        {"12abc", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"soon", std::nullopt},
    };
    for (const Case& c : cases) {
        Variable clock("NIMBREL_CLOCK", c.value);
        std::string problem;
        host::Config config = host::config_from_environment(&problem);
        EXPECT_EQ(config.virtual_clock, c.start) << c.value;
        if (c.start) {
            EXPECT_EQ(problem, "") << c.value;
        } else {
            EXPECT_EQ(problem, "nimbrel: NIMBREL_CLOCK=" + std::string(c.value) +
                                   " is not a whole number of seconds from -2147483648 to 4294967295; using the default\n");
        }
    }
}

}  // namespace
