/*
 * Pins down the stream layer: copying what is left of a source into memory, what each stream kind
 * reports about reading and seeking, which files may be opened and how much of them may be read.
 * It ends with the text form of a subtitle item. The tests on real files work in a temporary
 * directory that its destructor removes, and a helper turns a StreamError into its text so that
 * the wording can be compared.
 */
#include "subtitles/stream_helpers.hpp"
#include "subtitles/subtitle_item.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    // With reads that fill the buffer, 2,500 bytes fit three chunks for a chunk size from 834 to
    // 1,249; a change outside that range alters the count.
    EXPECT_EQ(pipe.reads, 4); // three chunks with data, then one that yields nothing
    EXPECT_TRUE(copy.canRead() && copy.canSeek());
}

TEST(CopyStream, StartsAtTheCurrentPositionAndDoesNotRewind) {
    MemoryStream input("0123456789");
    input.seek(4);
    // Only the six bytes from position 4 onwards are copied, and the input is left at 10, so a
    // caller that needs the source again has to seek it back.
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
    // The wrapper answers from the stream it wraps, so closing the memory stream also makes the
    // forward-only view unreadable.
    memory.close();
    EXPECT_FALSE(memory.canRead());
    EXPECT_FALSE(memory.canSeek());
    EXPECT_FALSE(forward.canRead());
    EXPECT_THROW(FileStream::open("/nonexistent/file.srt"), StreamError);
    EXPECT_THROW(FileStream::open("/"), StreamError);
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp writes the generated name over the X characters, so it needs this mutable string
        // rather than a constant.
        std::string pattern = (std::filesystem::temp_directory_path() / "matinee-stream-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The overload that takes an error code reports a failed removal there instead of throwing
        // out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Gives the text of a StreamError, or a fixed phrase when the action finishes normally, so a
// missing error shows up as a failed comparison. Exceptions of other types pass through to the
// test.
std::string message(const std::function<void()>& action) {
    try {
        action();
    } catch (const StreamError& e) {
        return e.what();
    }
    return "no StreamError";
}

// A pipe nobody writes to would hold open() for ever, and a device like /dev/zero never ends: both are
// refused at once, before a byte is read.
TEST(FileStream, OpensOnlyRegularFiles) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the wasm build's memory file system has no pipes";
#endif
    TempDir dir;
    const std::string fifo = (dir.path / "pipe.srt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The open runs on its own thread so that the test can time out if it blocks. The future's
    // destructor waits for that thread, which is why a blocked open has to be released before FAIL
    // returns.
    auto opening = std::async(std::launch::async, [&] { return message([&] { FileStream::open(fifo); }); });
    if (opening.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // A writer lets the blocked open() return, so that the test fails instead of hanging.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        opening.wait();
        ::close(writer);
        FAIL() << "open() blocked on a pipe";
    }
    EXPECT_NE(opening.get().find("it is a pipe"), std::string::npos);
    EXPECT_NE(message([] { FileStream::open("/dev/zero"); }).find("it is a device"), std::string::npos);
    // The expected text comes from strerror because its wording differs between platforms.
    EXPECT_NE(message([] { FileStream::open("/"); }).find(std::strerror(EISDIR)), std::string::npos);
}

TEST(FileStream, ReadsAFileUpToItsLimitAndRefusesOneBeyondIt) {
    TempDir dir;
    const std::string file = (dir.path / "a.srt").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(file, std::ios::binary) << "0123456789";

    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    FileStream exact = FileStream::open(file, 10);
    EXPECT_EQ(readToEnd(exact), "0123456789");
    exact.seek(0);
    EXPECT_EQ(readToEnd(exact), "0123456789") << "a rewind reads it again within the limit";
    // Adding one to this limit would wrap to zero, so the check for excess bytes must not depend
    // on that sum.
    FileStream unlimited = FileStream::open(file, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(readToEnd(unlimited), "0123456789");

    EXPECT_EQ(message([&] { FileStream::open(file, 9); }),
              "Cannot open " + file + ": it is larger than 9 bytes, the most a subtitle file may hold");

    // Sparse: the size alone is past the default limit, nothing is written.
    const std::string big = (dir.path / "big.srt").string();
    std::ofstream(big, std::ios::binary).close();
    std::filesystem::resize_file(big, kMaxSubtitleFileBytes + 1);
    EXPECT_NE(message([&] { FileStream::open(big); }).find("larger than 64 MiB"), std::string::npos);
    std::filesystem::resize_file(big, kMaxSubtitleFileBytes);
    FileStream whole = FileStream::open(big);
    EXPECT_EQ(readToEnd(whole).size(), kMaxSubtitleFileBytes);

    // A file that grows after the open is cut at the limit all the same.
    FileStream growing = FileStream::open(file, 12);
    // The file had 10 bytes when opened with a limit of 12 and now has 13, so only a check made
    // while reading can notice the excess.
    std::ofstream(file, std::ios::binary | std::ios::app) << "abc";
    EXPECT_EQ(message([&] { readToEnd(growing); }),
              file + " holds more than 12 bytes, the most a subtitle file may hold");
}

TEST(MemoryStream, WritesOverAndPastItsEnd) {
    MemoryStream stream("abcdef");
    stream.seek(4);
    stream.write("XYZ");
    EXPECT_EQ(stream.bytes(), "abcdXYZ");
    // The text ends at 7, so writing at 9 fills positions 7 and 8 with NUL bytes. The expected
    // string needs its explicit length of 10, or it would stop at the first NUL.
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
    // A time of -1 is printed as minus one millisecond; the text form does not treat it specially.
    const SubtitleItem untimed{-1, -1, {"x"}};
    EXPECT_EQ(untimed.toString(), "-0:00:00:00.0010000 --> -0:00:00:00.0010000: x");
}

} // namespace
} // namespace subtitles
