// What the View panel's delay label says for the delays a viewer can reach.

#include "scenes/view_panel.hpp"

#include <gtest/gtest.h>

namespace app::test {
namespace {

TEST(ViewPanelCaptions, ADelayKeepsItsSignBelowASecondAndShowsOneDecimal) {
    struct Case {
        int tenths;
        const char* text;
    };
    for (const Case& c : {Case{0, "0.0 s"}, Case{3, "+0.3 s"}, Case{-2, "-0.2 s"}, Case{-10, "-1.0 s"},
                          Case{125, "+12.5 s"}, Case{-600, "-60.0 s"}}) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(scenes::delayCaption(c.tenths), c.text);
    }
}

} // namespace
} // namespace app::test
