/*
 * Plays a generated film with three subtitle tracks through the real player and checks which
 * tracks are listed, which words come at which time, and that mpv itself writes none of them into
 * the picture. TrackedFilm builds the film with ffmpeg on first use, and the fixture skips its
 * tests when that or the GL context fails. Each test drives its own PlayerRig in wall-clock time,
 * so times are checked against windows and not exact values. The player has to be prepared before
 * its tracks are known.
 */
#include "mpv_test_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using mpv_test::GlContext;
using mpv_test::PlayerRig;
using platform::SubtitleTrackInfo;
using platform::desktop::MpvVideoPlayer;

namespace {

namespace fs = std::filesystem;

// The gap from 1.0 to 1.2 s lets a test see the first cue's words go before the second's come.
const char* const kSubRip = "1\n00:00:00,200 --> 00:00:01,000\nFirst line from SubRip\n\n"
                            "2\n00:00:01,200 --> 00:00:02,000\nSecond from SubRip\n";
// The italic tags and the \N break are there to be taken out and turned into a newline.
const char* const kAss =
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, Alignment\n"
    "Style: Default,Sans,20,&H00FFFFFF,2\n\n[Events]\n"
    "Format: Layer, Start, End, Style, Text\n"
    "Dialogue: 0,0:00:00.30,0:00:01.50,Default,{\\i1}Bonjour{\\i0} from ASS\\Nsecond line\n";

// A Blu-ray subtitle stream of one display set that shows nothing: enough for a track of pictures.
std::vector<char> pgsStream() {
    std::vector<char> bytes;
    // Each segment is a 13-byte header and then its body: the letters PG, two 4-byte timestamps,
    // the type and a 2-byte body size, all high byte first. The 9000 ticks of the 90 kHz clock are
    // 0.1 s, and the second timestamp stays 0.
    auto segment = [&](std::uint8_t type, const std::vector<std::uint8_t>& body) {
        const std::uint32_t pts = 9000;
        const std::array<std::uint8_t, 13> header = {'P',
                                                     'G',
                                                     std::uint8_t(pts >> 24),
                                                     std::uint8_t(pts >> 16),
                                                     std::uint8_t(pts >> 8),
                                                     std::uint8_t(pts),
                                                     0,
                                                     0,
                                                     0,
                                                     0,
                                                     type,
                                                     std::uint8_t(body.size() >> 8),
                                                     std::uint8_t(body.size())};
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), body.begin(), body.end());
    };
    // Presentation composition: 320x240, epoch start, no objects; then the end of the set.
    segment(0x16, {0x01, 0x40, 0x00, 0xF0, 0x10, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    // The closing segment has no body, only a header with size 0, so the whole stream is 13 + 11 +
    // 13 = 37 bytes.
    segment(0x80, {});
    return bytes;
}

/// A 2 s film with three subtitle tracks: SubRip titled "English", ASS in "fre", and PGS pictures
/// titled "Pictures". Made once per run.
struct TrackedFilm {
    fs::path dir;
    // Set whether or not ffmpeg succeeded, so look at error before using it.
    std::string film;
    std::string error;

    // The local static is built on the first call and destroyed when the program ends, which is
    // when the folder goes.
    static const TrackedFilm& get() {
        static TrackedFilm made = make();
        return made;
    }
    ~TrackedFilm() {
        // The overload with an error code does not throw for a file it cannot remove; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        if (!dir.empty())
            fs::remove_all(dir, ignored);
    }

private:
    static TrackedFilm make() {
        TrackedFilm m;
        // The process id keeps test programs running at the same time out of each other's folder.
        m.dir = fs::temp_directory_path() / ("matinee-mpv-subtitles-" + std::to_string(::getpid()));
        fs::create_directories(m.dir);
        const std::string srt = (m.dir / "english.srt").string();
        const std::string ass = (m.dir / "french.ass").string();
        const std::string sup = (m.dir / "pictures.sup").string();
        // The temporary streams close at the end of their statements, so the files are complete
        // before ffmpeg reads them.
        std::ofstream(srt) << kSubRip;
        std::ofstream(ass) << kAss;
        const std::vector<char> pgs = pgsStream();
        std::ofstream(sup, std::ios::binary).write(pgs.data(), static_cast<std::streamsize>(pgs.size()));
        m.film = (m.dir / "film.mkv").string();
        // Input 0 is the picture and inputs 1 to 3 are the subtitle files. The order of the maps
        // sets the track numbers the tests use: 0 for SubRip, 1 for ASS, 2 for the pictures, which
        // are copied as they are.
        const platform::desktop::ProcessResult result =
            platform::desktop::Process::run({"ffmpeg",
                                             "-hide_banner",
                                             "-loglevel",
                                             "error",
                                             "-nostdin",
                                             "-y",
                                             "-f",
                                             "lavfi",
                                             "-i",
                                             "testsrc2=s=320x240:r=30:d=2",
                                             "-i",
                                             srt,
                                             "-i",
                                             ass,
                                             "-i",
                                             sup,
                                             "-map",
                                             "0:v",
                                             "-map",
                                             "1",
                                             "-map",
                                             "2",
                                             "-map",
                                             "3",
                                             "-c:v",
                                             "libvpx",
                                             "-deadline",
                                             "realtime",
                                             "-cpu-used",
                                             "8",
                                             "-b:v",
                                             "800k",
                                             "-c:s:0",
                                             "srt",
                                             "-c:s:1",
                                             "ass",
                                             "-c:s:2",
                                             "copy",
                                             "-metadata:s:s:0",
                                             "title=English",
                                             "-metadata:s:s:1",
                                             "language=fre",
                                             "-metadata:s:s:2",
                                             "title=Pictures",
                                             m.film});
        // An ffmpeg that could not be started is told apart from one that ran and failed, whose
        // own words are passed on.
        if (!result.succeeded())
            m.error = result.ran() ? "ffmpeg failed: " + result.err : "ffmpeg: " + result.error;
        return m;
    }
};

class MpvSubtitleTracks : public ::testing::Test {
protected:
    void SetUp() override {
        // Calling get() also makes the context current again, which has to happen before a test
        // body builds its PlayerRig.
        if (!GlContext::get().ready())
            GTEST_SKIP() << "no GL ES context: " << GlContext::get().error();
        if (!TrackedFilm::get().error.empty())
            GTEST_SKIP() << "no test film: " << TrackedFilm::get().error;
    }

    // One change of the shown text, at the player's time in seconds; an empty text means the words
    // went away.
    struct Seen {
        double time;
        std::string text;
    };
    // Plays the film through with `track` chosen, noting each change of the text and when it came.
    static std::vector<Seen> playThrough(PlayerRig& rig, std::optional<std::uint16_t> track) {
        rig.player.setSubtitleTrack(track);
        rig.player.play();
        std::vector<Seen> seen;
        // The condition does the recording, as stepUntil calls it before each step and once more
        // at the end. Its first call comes before any step, so isPlaying() must already hold after
        // play(), or the run would end at once.
        const bool ended = rig.stepUntil([&] {
            const std::string text(rig.player.subtitleText());
            // The first look is noted even when there is no text, and after that only changes: "",
            // first line, "", second line.
            if (seen.empty() || seen.back().text != text)
                seen.push_back({rig.player.time(), text});
            return !rig.player.isPlaying();
        });
        EXPECT_TRUE(ended) << "the film plays to its end";
        return seen;
    }

    // Bound when the fixture is constructed, so the film is made before SetUp runs, even for a
    // test that is then skipped for want of a context.
    const std::string& film = TrackedFilm::get().film;
};

TEST_F(MpvSubtitleTracks, TheFilmsTracksAreListedByWhatItSaysAndOnlyTextCountsAsText) {
    PlayerRig rig;
    EXPECT_EQ(rig.player.subtitleTrackCount(), 0) << "nothing is known before prepare";
    ASSERT_TRUE(rig.prepare(film)) << rig.player.error();
    ASSERT_EQ(rig.player.subtitleTrackCount(), 3);
    EXPECT_EQ(rig.player.subtitleTrackInfo(0),
              (SubtitleTrackInfo{.title = "English", .language = "", .text = true}));
    EXPECT_EQ(rig.player.subtitleTrackInfo(1),
              (SubtitleTrackInfo{.title = "", .language = "fre", .text = true}));
    EXPECT_EQ(rig.player.subtitleTrackInfo(2),
              (SubtitleTrackInfo{.title = "Pictures", .language = "", .text = false}));
    // An index past the last track gives an empty description.
    EXPECT_EQ(rig.player.subtitleTrackInfo(3), SubtitleTrackInfo{});
    EXPECT_FALSE(rig.player.subtitleTrack()) << "none is chosen by the file or by mpv";
    EXPECT_EQ(rig.player.subtitleText(), "");
}

TEST_F(MpvSubtitleTracks, ATextTracksWordsComeWhileItsCuesHoldThePositionWithoutStyling) {
    // The text may come a frame or two late on a loaded machine, never early.
    constexpr double kLate = 0.25;
    PlayerRig rig;
    ASSERT_TRUE(rig.prepare(film)) << rig.player.error();
    const std::vector<Seen> subRip = playThrough(rig, 0);
    bool first = false, second = false;
    for (const Seen& s : subRip) {
        SCOPED_TRACE(testing::Message() << s.time << " s: " << s.text);
        if (s.text == "First line from SubRip") {
            first = true;
            // The slack of 0.05 s is one and a half frames at 30 fps, so the first cue may appear
            // from 0.15 to 0.45 s.
            EXPECT_GE(s.time, 0.2 - 0.05);
            EXPECT_LE(s.time, 0.2 + kLate);
        } else if (s.text == "Second from SubRip") {
            second = true;
            EXPECT_GE(s.time, 1.2 - 0.05);
            EXPECT_LE(s.time, 1.2 + kLate);
        } else if (!s.text.empty()) {
            ADD_FAILURE() << "text no cue holds";
        } else if (first && !second) {
            // Only the empty text between the two cues is timed here; the emptiness before the
            // first and after the second passes unchecked.
            EXPECT_GE(s.time, 1.0 - 0.05) << "the first cue's words go at its end";
        }
    }
    // Without this a run that never showed any words would pass, since the loop would have had
    // nothing to object to.
    EXPECT_TRUE(first && second);

    // Another track, from the start again: the ASS styling is gone, its line break kept.
    rig.player.stop();
    // The way back to the start has to be finished first, or the next run could note times from
    // the old position.
    ASSERT_TRUE(rig.settled());
    const std::vector<Seen> ass = playThrough(rig, 1);
    bool french = false;
    for (const Seen& s : ass) {
        SCOPED_TRACE(testing::Message() << s.time << " s: " << s.text);
        if (s.text.empty())
            continue;
        // A change is noted once, so the cue should come up as a single entry holding both lines.
        EXPECT_EQ(s.text, "Bonjour from ASS\nsecond line");
        EXPECT_GE(s.time, 0.3 - 0.05);
        EXPECT_LE(s.time, 0.3 + kLate);
        french = true;
    }
    EXPECT_TRUE(french);
}

TEST_F(MpvSubtitleTracks, PicturesAndNoTrackGiveNoWordsAndANewSourceForgetsTheChoice) {
    PlayerRig rig;
    ASSERT_TRUE(rig.prepare(film)) << rig.player.error();
    // Track 2 is the pictures; the empty optional means no track at all.
    for (const std::optional<std::uint16_t> track :
         {std::optional<std::uint16_t>(2), std::optional<std::uint16_t>()}) {
        SCOPED_TRACE(track ? "pictures" : "none");
        rig.player.stop();
        ASSERT_TRUE(rig.settled());
        for (const Seen& s : playThrough(rig, track))
            EXPECT_EQ(s.text, "") << s.time << " s";
        // The choice is still there after the film has played to its end.
        EXPECT_EQ(rig.player.subtitleTrack(), track);
    }

    rig.player.setSubtitleTrack(0);
    rig.player.setSource(mpv_test::Media::get().film);
    // Asked before prepare(), because the rig's prepare() sets the source again and would hide a
    // choice that the first call had kept.
    EXPECT_FALSE(rig.player.subtitleTrack());
    ASSERT_TRUE(rig.prepare(mpv_test::Media::get().film));
    EXPECT_EQ(rig.player.subtitleTrackCount(), 0);
    EXPECT_EQ(rig.player.subtitleText(), "");
}

// Only the app draws subtitles: a picture under a cue is the same with the track chosen as without,
// where mpv left to itself would have written the words into it.
TEST_F(MpvSubtitleTracks, MpvDrawsNoneOfTheChosenTracksWordsIntoThePicture) {
    // Each call has a rig of its own, so no choice, position or option carries over from one
    // picture to the next. An empty result means failure, and the checks on size below stop the
    // test on it.
    auto pictureAt = [&](platform::desktop::MpvSettings settings, std::optional<std::uint16_t> track) {
        PlayerRig rig(std::move(settings));
        std::vector<std::uint8_t> pixels;
        if (!rig.prepare(film)) {
            ADD_FAILURE() << "cannot prepare: " << rig.player.error();
            return pixels;
        }
        // The track first and the seek at once, as a choice and a seek may follow each other.
        rig.player.setSubtitleTrack(track);
        rig.player.setFrame(15); // 0.5 s, under the first SubRip cue
        if (!rig.settled()) {
            ADD_FAILURE() << "the seek never lands";
            return pixels;
        }
        EXPECT_EQ(rig.player.frame(), 15);
        // With a track this waits for its words, and without one it holds as soon as the text is
        // empty. The player was never started, so the frame stays at 15 meanwhile.
        if (!rig.stepUntil([&] { return track.has_value() == !rig.player.subtitleText().empty(); }, 10)) {
            ADD_FAILURE() << "no words at frame " << rig.player.frame();
            return pixels;
        }
        // More steps give words drawn late the time to reach the texture before it is read.
        rig.steps(10);
        return mpv_test::readTexture(*rig.player.outputTexture());
    };
    const auto without = pictureAt(PlayerRig::quietSettings(), std::nullopt);
    const auto with = pictureAt(PlayerRig::quietSettings(), 0);
    // Two failed runs would both give empty pictures, and those would compare equal.
    ASSERT_FALSE(without.empty());
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with, without);

    // The check can see words: mpv told to draw them changes the picture.
    platform::desktop::MpvSettings drawing = PlayerRig::quietSettings();
    // Added on top of the quiet settings, so this is the one difference from the run before it.
    drawing.options.emplace_back("sub-visibility", "yes");
    const auto drawn = pictureAt(drawing, 0);
    // A picture of another size, or an empty one, would count as different without any words
    // having been drawn.
    ASSERT_EQ(drawn.size(), without.size());
    EXPECT_NE(drawn, without);
}

} // namespace
