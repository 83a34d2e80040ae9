// Files a long evening meets that the usual test films are not: eight audio tracks, a film with no
// length at all, a film deleted from the disk while it plays, and what is not a file at all.

#include "mpv_test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using mpv_test::GlContext;
using mpv_test::PlayerRig;

namespace {

namespace fs = std::filesystem;

bool ffmpeg(std::vector<std::string> args, std::string& error) {
    std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const platform::desktop::ProcessResult result = platform::desktop::Process::run(argv);
    if (!result.succeeded())
        error = result.ran() ? "ffmpeg failed: " + result.err : "ffmpeg: " + result.error;
    return result.succeeded();
}

class MpvAwkwardFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContext::get().ready())
            GTEST_SKIP() << "no GL ES context: " << GlContext::get().error();
        dir = fs::temp_directory_path() / ("matinee-mpv-awkward-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string make(const std::string& name, std::vector<std::string> args) {
        const std::string path = (dir / name).string();
        args.push_back(path);
        std::string error;
        if (!ffmpeg(std::move(args), error))
            ADD_FAILURE() << error;
        return path;
    }
    fs::path dir;
};

const std::vector<std::string> kVp8 = {"-c:v",      "libvpx", "-deadline", "realtime",
                                       "-cpu-used", "8",      "-b:v",      "300k"};

TEST_F(MpvAwkwardFiles, EightAudioTracksAreCountedNamedAndTheLastCanBeChosen) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=30:d=2"};
    for (int track = 0; track < 8; ++track)
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(220 * (track + 1)) + ":duration=2"});
    args.insert(args.end(), {"-map", "0:v"});
    for (int track = 0; track < 8; ++track)
        args.insert(args.end(), {"-map", std::to_string(track + 1) + ":a"});
    args.insert(args.end(), kVp8.begin(), kVp8.end());
    args.insert(args.end(), {"-c:a", "libopus", "-b:a", "24k"});
    // A title and a language, a language alone, a title alone; the rest say nothing.
    args.insert(args.end(), {"-metadata:s:a:0", "title=English 220 Hz", "-metadata:s:a:0", "language=eng",
                             "-metadata:s:a:1", "language=fre", "-metadata:s:a:7", "title=Commentary"});
    const std::string film = make("eight tracks.webm", args);

    PlayerRig rig;
    EXPECT_EQ(rig.player.audioTrackInfo(0), platform::AudioTrackInfo{}) << "nothing known before prepare";
    ASSERT_TRUE(rig.prepare(film)) << rig.player.error();
    EXPECT_EQ(rig.player.audioTrackCount(), 8);
    using Info = platform::AudioTrackInfo;
    EXPECT_EQ(rig.player.audioTrackInfo(0), (Info{.title = "English 220 Hz", .language = "eng"}));
    EXPECT_EQ(rig.player.audioTrackInfo(1), (Info{.language = "fre"}));
    EXPECT_EQ(rig.player.audioTrackInfo(7).title, "Commentary");
    for (std::uint16_t track : {2, 6})
        EXPECT_EQ(rig.player.audioTrackInfo(track).title, "") << track;
    EXPECT_EQ(rig.player.audioTrackInfo(8), Info{}) << "beyond the film's tracks";
    // As the app chooses a track: every other one muted, the chosen one unmuted last.
    for (std::uint16_t track = 0; track < 8; ++track)
        rig.player.setDirectAudioMute(track, true);
    rig.player.setDirectAudioMute(7, false);
    rig.player.play();
    EXPECT_TRUE(rig.stepUntil([&] { return rig.player.audioState().aid == "8"; }))
        << "mpv plays track id " << rig.player.audioState().aid;
    EXPECT_TRUE(rig.player.error().empty()) << rig.player.error();
}

TEST_F(MpvAwkwardFiles, AFilmWithNoLengthIsToldOrShowsItsOnePicture) {
    // One frame and nothing after it: as near to a film of 0 s as a container holds.
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=30:d=1", "-frames:v", "1"};
    args.insert(args.end(), kVp8.begin(), kVp8.end());
    const std::string film = make("no length.webm", args);

    PlayerRig rig;
    rig.player.setSource(film);
    rig.player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return rig.player.isPrepared() || !rig.player.error().empty(); }));
    rig.steps(30);
    // Either outcome is a state the theatre can show: the picture stands still, or the reason is told.
    if (rig.player.error().empty()) {
        EXPECT_LE(rig.player.length(), 0.1);
        EXPECT_LE(rig.player.frame(), 1);
    }
    rig.player.setFrame(100);
    rig.steps(10);
    EXPECT_LE(rig.player.frame(), 1) << "a seek past the end stays on what there is";
}

TEST_F(MpvAwkwardFiles, AFilmDeletedWhilePlayingPlaysToItsEndAndCannotBeOpenedAgain) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=30:d=3"};
    args.insert(args.end(), kVp8.begin(), kVp8.end());
    const std::string film = make("going away.webm", args);

    PlayerRig rig;
    ASSERT_TRUE(rig.prepare(film)) << rig.player.error();
    rig.player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return rig.player.frame() > 10; }));
    fs::remove(film);
    // The open file stays readable to the player until it is closed; it must reach the end as usual.
    EXPECT_TRUE(rig.stepUntil([&] { return !rig.player.isPlaying(); }, 15.0))
        << "still playing at " << rig.player.time();
    EXPECT_GE(rig.player.frame(), 80);

    // Opened anew, the file is gone: a reason, not a frozen picture.
    PlayerRig again;
    EXPECT_FALSE(again.prepare(film));
    EXPECT_FALSE(again.player.error().empty());
    EXPECT_FALSE(again.player.isPlaying());
}

} // namespace

// mpv waits on a pipe nobody writes to, and reads a device without end: the screen stayed blank, with
// no word of why. They are told as any film that cannot play.
TEST_F(MpvAwkwardFiles, APipeOrADeviceIsToldAsAFilmThatCannotPlay) {
    const std::string pipe = (dir / "pipe.webm").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    PlayerRig rig;
    platform::desktop::MpvVideoPlayer& player = rig.player;
    for (const auto& [path, error] :
         {std::pair<std::string, std::string>{pipe, "Cannot play \"pipe.webm\": it is a pipe, not a file"},
          {"/dev/zero", "Cannot play \"zero\": it is a device, not a file"}}) {
        SCOPED_TRACE(path);
        player.setSource(path);
        player.play();
        ASSERT_TRUE(rig.stepUntil([&] { return !player.error().empty() || player.isPrepared(); }));
        EXPECT_EQ(player.error(), error);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_TRUE(rig.engine.log().contains("video: cannot play " + path + ": " +
                                                  error.substr(error.find(": ") + 2),
                                              engine::LogLevel::Error));
    }
}
