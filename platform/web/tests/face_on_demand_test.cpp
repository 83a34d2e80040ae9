// The page fetches its faces for Chinese, Japanese and Korean only when a label's text needs one: a
// name picked, or a cue of a subtitle file whose name says nothing of its language.
#include "platform/web/face_on_demand.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::web::FaceOnDemandLayout;
using platform::web::holdsCodePointOf;
using platform::web::siteFacesOnDemand;

TEST(FacesOnDemand, EachFaceIsNeededForItsScriptsAndNoOthers) {
    const auto faces = siteFacesOnDemand();
    ASSERT_EQ(faces.size(), 2u);
    const struct {
        const char* text;
        bool chineseOrJapanese;
        bool korean;
    } cases[] = {
        {"", false, false},
        {"The Night Film (1962).mkv", false, false},
        {"Ça, c'est Paris — Привет, שלום, مرحبا", false, false},
        {"\xF0\x9F\x8E\xAC", false, false}, // a clapper board, four bytes
        {"\xE5\xA4", false, false},         // an ideograph cut short
        {"\xE5\x41\x41", false, false},     // a lead byte before ASCII
        {"夜の映画.webm", true, false},
        {"film\xE3\x80\x81two", true, false}, // an ideographic comma between Latin words
        {"ｴｲｶﾞ", true, false},               // half-width katakana
        {"\xEF\xA4\x80", true, false},       // a compatibility ideograph
        {"한국 영화", false, true},
        {"ㅋㅋ", false, true},   // compatibility jamo
        {"힣", false, true},     // the last syllable
        {"映画と영화", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holdsCodePointOf(c.text, faces[0].ranges), c.chineseOrJapanese) << c.text;
        EXPECT_EQ(holdsCodePointOf(c.text, faces[1].ranges), c.korean) << c.text;
    }
}

TEST(FacesOnDemand, TheFirstTextThatNeedsAFaceAsksForItOnceAndLayoutIsTheInnerOnes) {
    const engine::ui::MonospaceTextLayout inner;
    std::vector<std::size_t> asked;
    FaceOnDemandLayout layout(inner, siteFacesOnDemand(), [&asked](std::size_t face) { asked.push_back(face); });

    EXPECT_EQ(layout.measure("Plain words, déjà vu", 10.0f), inner.measure("Plain words, déjà vu", 10.0f));
    EXPECT_EQ(layout.lineHeight(10.0f), inner.lineHeight(10.0f));
    EXPECT_TRUE(asked.empty());
    // A cue broken into lines goes one character at a time through extend().
    const auto lines = layout.breakLines("我们走吧，天黑了", 10.0f, 40.0f);
    EXPECT_EQ(lines.size(), inner.breakLines("我们走吧，天黑了", 10.0f, 40.0f).size());
    EXPECT_EQ(asked, std::vector<std::size_t>{0});
    layout.measure("夜の映画", 10.0f);
    EXPECT_EQ(asked, std::vector<std::size_t>{0}) << "asked once";
    layout.measure("안녕하세요", 10.0f);
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1}));
    // A fetch that came to nothing: the next such text asks again.
    layout.askAgain(1);
    layout.measure("Still plain", 10.0f);
    layout.measure("영화", 10.0f);
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 1}));
}

} // namespace
