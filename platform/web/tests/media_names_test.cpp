/*
 * Checks how a picked file's name and size become a path, and how file types become the accept
 * list of a file chooser. The tests compare the returned text with the exact text expected. They
 * share no state and need no page, so their order does not matter.
 */
#include "platform/web/media_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::web {
namespace {

TEST(PickedFilePath, IsTheSameForTheSameNameAndSizeAndDiffersOtherwise) {
    EXPECT_EQ(pickedFilePath("Film.mp4", 1234), "/picked/1234/Film.mp4");
    EXPECT_EQ(pickedFilePath("Film.mp4", 1234), pickedFilePath("Film.mp4", 1234));
    EXPECT_NE(pickedFilePath("Film.mp4", 1234), pickedFilePath("Film.mp4", 1235));
    EXPECT_NE(pickedFilePath("Film.mp4", 1234), pickedFilePath("film.mp4", 1234));
}

TEST(PickedFilePath, KeepsTheNameAsOneLastSegment) {
    struct Case {
        std::string name;
        std::string path;
    };
    // A slash or a zero byte becomes an underscore, and empty or dot-only names are changed, so
    // that no name can add a segment or step up a directory.
    const std::vector<Case> cases{
        {"Le Film (2020) é.srt", "/picked/7/Le Film (2020) é.srt"},
        {"a/b.srt", "/picked/7/a_b.srt"},
        {std::string("a\0b", 3), "/picked/7/a_b"},
        {"", "/picked/7/file"},
        {".", "/picked/7/file."},
        {"..", "/picked/7/file.."},
        {".hidden.vtt", "/picked/7/.hidden.vtt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickedFilePath(c.name, 7), c.path) << c.name;
}

TEST(FileTypes, AreLowerCaseExtensions) {
    EXPECT_EQ(fileTypeForExtension("srt"), ".srt");
    EXPECT_EQ(fileTypeForExtension("SRT"), ".srt");
    EXPECT_EQ(fileTypeForExtension(".Vtt"), ".vtt");
}

TEST(AcceptList, WidensSubtitleTypesToEverySubtitleFormat) {
    EXPECT_EQ(acceptList({".srt"}), ".srt,.vtt,.ass,.ssa,.sub,.ttml,.dfxp,.xml,.txt");
    // The given types keep their order and the missing ones follow, none twice.
    EXPECT_EQ(acceptList({".VTT", ".srt"}), ".vtt,.srt,.ass,.ssa,.sub,.ttml,.dfxp,.xml,.txt");
}

TEST(AcceptList, KeepsOtherTypesAsGivenAndDropsWhatWouldSplit) {
    EXPECT_EQ(acceptList({".pdf", "image/png"}), ".pdf,image/png");
    EXPECT_EQ(acceptList({".pdf", ".pdf"}), ".pdf");
    // A comma separates entries, so "a,b" would be read as two.
    EXPECT_EQ(acceptList({"a,b", ".pdf"}), ".pdf");
    EXPECT_EQ(acceptList({}), "");
}

TEST(VideoAcceptList, AddsTheExtensionsChoosersMayNotCountAsVideos) {
    EXPECT_EQ(videoAcceptList("video/*"), "video/*,.mp4,.m4v,.mkv,.webm,.mov,.ogv,.3gp,.ts");
    // Only the wildcard is widened; an exact type stays alone.
    EXPECT_EQ(videoAcceptList("video/mp4"), "video/mp4");
    EXPECT_EQ(videoAcceptList(""), "");
}

} // namespace
} // namespace platform::web
