// The page fetches its fallback face for Chinese and Japanese only when a label's text needs it: a name
// picked, or a cue of a subtitle file whose name says nothing of its language.
#include "platform/web/face_on_demand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::web::FaceOnDemandLayout;
using platform::web::needsFallbackFace;

TEST(FallbackFace, NeededForTheScriptsTheFaceHasAndNoOthers) {
    const struct {
        const char* text;
        bool needed;
    } cases[] = {
        {"", false},
        {"The Night Film (1962).mkv", false},
        {"Ça, c'est Paris — Привет, שלום, مرحبا", false},
        {"한국 영화", false},       // Hangul: not in the face
        {"\xF0\x9F\x8E\xAC", false}, // a clapper board, four bytes
        {"\xE5\xA4", false},         // an ideograph cut short
        {"夜の映画.webm", true},
        {"film\xE3\x80\x81two", true}, // an ideographic comma between Latin words
        {"ｴｲｶﾞ", true},               // half-width katakana
        {"\xEF\xA4\x80", true},       // a compatibility ideograph
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsFallbackFace(c.text), c.needed) << c.text;
}

TEST(FallbackFace, TheFirstTextThatNeedsItAsksOnceAndLayoutIsTheInnerOnes) {
    const engine::ui::MonospaceTextLayout inner;
    std::vector<std::string> asked;
    FaceOnDemandLayout layout(inner, [&asked](std::string_view text) { asked.emplace_back(text); });

    EXPECT_EQ(layout.measure("Plain words", 10.0f), inner.measure("Plain words", 10.0f));
    EXPECT_EQ(layout.lineHeight(10.0f), inner.lineHeight(10.0f));
    EXPECT_TRUE(asked.empty());
    // A cue broken into lines goes one character at a time through extend().
    const auto lines = layout.breakLines("我们走吧，天黑了", 10.0f, 40.0f);
    EXPECT_EQ(lines.size(), inner.breakLines("我们走吧，天黑了", 10.0f, 40.0f).size());
    EXPECT_EQ(asked.size(), 1u);
    layout.measure("夜の映画", 10.0f);
    EXPECT_EQ(asked.size(), 1u) << "asked once";
    // A fetch that came to nothing: the next such text asks again.
    layout.askAgain();
    layout.measure("Still plain", 10.0f);
    layout.measure("夜の映画", 10.0f);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "夜の映画");
}

} // namespace
