#include "subtitles/stream_helpers.hpp"
#include "subtitles/subtitle_item.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

namespace subtitles {
namespace {

TEST(CopyStream, CopiesWhatIsLeftInChunksAndLeavesTheCopyAtItsEnd) {
    test::PipeStream empty("");
    MemoryStream emptyCopy = StreamHelpers::copyStream(empty);
    EXPECT_EQ(emptyCopy.bytes(), "");
    EXPECT_EQ(emptyCopy.position(), 0u);

    std::string bytes(2'500, 'x');
    bytes[0] = 'a';
    bytes[2'499] = 'z';
    test::PipeStream pipe(bytes);
    MemoryStream copy = StreamHelpers::copyStream(pipe);
    EXPECT_EQ(copy.bytes(), bytes);
    EXPECT_EQ(copy.position(), 2'500u);
    EXPECT_EQ(pipe.reads, 4); // three chunks with data, then one that yields nothing
    EXPECT_TRUE(copy.canRead() && copy.canSeek());
}

TEST(CopyStream, StartsAtTheCurrentPositionAndDoesNotRewind) {
    MemoryStream input("0123456789");
    input.seek(4);
    MemoryStream copy = StreamHelpers::copyStream(input);
    EXPECT_EQ(copy.bytes(), "456789");
    EXPECT_EQ(input.position(), 10u);
    EXPECT_TRUE(input.canRead());
}

TEST(Streams, ReportWhatTheyCanDo) {
    MemoryStream memory("abc");
    ForwardOnlyStream forward(memory);
    EXPECT_TRUE(forward.canRead());
    EXPECT_FALSE(forward.canSeek());
    EXPECT_THROW(forward.seek(0), StreamError);
    memory.close();
    EXPECT_FALSE(memory.canRead());
    EXPECT_FALSE(memory.canSeek());
    EXPECT_FALSE(forward.canRead());
    EXPECT_THROW(FileStream::open("/nonexistent/file.srt"), StreamError);
    EXPECT_THROW(FileStream::open("/"), StreamError);
}

TEST(MemoryStream, WritesOverAndPastItsEnd) {
    MemoryStream stream("abcdef");
    stream.seek(4);
    stream.write("XYZ");
    EXPECT_EQ(stream.bytes(), "abcdXYZ");
    stream.seek(9);
    stream.write("!");
    EXPECT_EQ(stream.bytes(), std::string("abcdXYZ\0\0!", 10));
}

TEST(SubtitleItem, TextForm) {
    const SubtitleItem fresh;
    EXPECT_EQ(fresh.startTime, 0);
    EXPECT_EQ(fresh.endTime, 0);
    EXPECT_TRUE(fresh.lines.empty());
    EXPECT_EQ(fresh.toString(), "0:00:00:00.0000000 --> 0:00:00:00.0000000: ");

    const SubtitleItem cue{1'500, 4'000, {"Hello", "World"}};
    EXPECT_EQ(cue.toString(), "0:00:00:01.5000000 --> 0:00:00:04.0000000: Hello\nWorld");
    const SubtitleItem untimed{-1, -1, {"x"}};
    EXPECT_EQ(untimed.toString(), "-0:00:00:00.0010000 --> -0:00:00:00.0010000: x");
}

} // namespace
} // namespace subtitles
