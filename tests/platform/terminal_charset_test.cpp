#include "platform/host/terminal_charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

namespace {

// The locale's variables as a case sets them, and back as they were afterwards.
class LocaleVariables {
public:
    LocaleVariables() {
        for (auto& [name, value] : saved_) {
            if (const char* v = std::getenv(name)) value = v;
            unsetenv(name);
        }
    }
    ~LocaleVariables() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    std::pair<const char*, std::optional<std::string>> saved_[3] = {{"LC_ALL", {}}, {"LC_CTYPE", {}}, {"LANG", {}}};
};

// Where the locale is installed its character set decides; where it is not, its name: a name
// that says no character set is taken for ASCII, the one set every terminal reads.
TEST(TerminalCharset, TheLocaleSaysWhetherTheTerminalTakesUtf8) {
    struct Case {
        const char* variable;
        const char* value;
        bool utf8;
    };
    const Case cases[] = {
        {"LANG", "C.UTF-8", true},
        {"LC_ALL", "C", false},
        {"LC_ALL", "POSIX", false},
        {"LANG", "xx_YY.UTF-8", true},         // not installed: its name says UTF-8
        {"LC_CTYPE", "xx_YY.utf8", true},
        {"LANG", "xx_YY.ISO-8859-1", false},
        {"LANG", "xx_YY", false},              // not installed, no character set named
        {"LANG", "xx_YY@euro", false},
    };
    for (const Case& c : cases) {
        LocaleVariables variables;
        setenv(c.variable, c.value, 1);
        EXPECT_EQ(host::terminal_takes_utf8(), c.utf8) << c.variable << "=" << c.value;
    }
}

}  // namespace
