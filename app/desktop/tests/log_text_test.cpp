/*
 * Checks that escapeLogText keeps a text on one log line: control bytes become visible escapes,
 * and a backslash is doubled so that a typed \n cannot pass for an escaped line break.
 */
#include "desktop/log_text.hpp"

#include <gtest/gtest.h>

namespace app::desktop {
namespace {

TEST(LogText, EveryLineWrittenIsOneLineAndSaysWhatItSays) {
    struct Case {
        std::string_view text;
        std::string_view logged;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the text after the zero byte. Bytes from 0x80 up pass unchanged, whether
    // valid UTF-8 or not.
    const Case cases[] = {
        {"Cannot play \"a.webm\"", "Cannot play \"a.webm\""},
        {"/films/two\nerror: forged line", "/films/two\\nerror: forged line"},
        {"tab\there, return\rthere", "tab\\there, return\\rthere"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"a\\nb", "a\\\\nb"},
        {"nul\0byte"sv, "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xff\xfe", "caf\xc3\xa9 \xff\xfe"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(escapeLogText(c.text), c.logged);
    }
}

} // namespace
} // namespace app::desktop
