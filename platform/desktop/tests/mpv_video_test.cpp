/*
 * Plays test clips through the mpv-backed player in a real GL ES context and checks what comes
 * out: frame numbers, pixels read back from the output texture, mpv's audio state and a recorded
 * wav. Each test builds its own PlayerRig, which holds the engine, the screen object and the
 * player. mpv works in its own time, so a test calls the player, then steps the rig with
 * stepUntil, settled or steps until the result is in. Checks placed straight after a call, with no
 * step between, pin down what the player must answer before mpv has caught up.
 */
#include "mpv_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using mpv_test::GlContext;
using mpv_test::Media;
using mpv_test::PlayerRig;
using platform::desktop::MpvVideoPlayer;

namespace {

// A machine without a GL ES context or without the clips skips these tests instead of failing
// them. GoogleTest does not run the body of a test whose SetUp skipped, so the bodies use the
// context and media without checking again.
class MpvVideo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContext::get().ready())
            GTEST_SKIP() << "no GL ES context: " << GlContext::get().error();
        if (!Media::get().error.empty())
            GTEST_SKIP() << "no test videos: " << Media::get().error;
    }
    // Bound while the fixture is constructed, which is before SetUp, so Media::get() has run even
    // when the GL check then skips the test.
    const Media& media = Media::get();
};

struct Rgb {
    int r, g, b;
};

// Takes tightly packed RGBA rows and drops the alpha. With a width of 320, x 160 and y 235 the
// pixel starts at byte (235 * 320 + 160) * 4 = 301440. x and y must lie inside the picture. Row 0
// is the first in the buffer, which for engine textures is the bottom one.
Rgb pixelAt(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

// Fraction of bytes that differ by more than a little between two readings of the picture.
double changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // A failed or differently sized reading counts as wholly changed, so it can never pass for a
    // picture that held still.
    if (a.size() != b.size() || a.empty())
        return 1.0;
    std::size_t differ = 0;
    // A difference of 24 is still ignored, 25 counts. Alpha bytes are part of the total: if all
    // three colours of every pixel change and alpha stays, the result is 0.75, not 1.
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += std::abs(int(a[i]) - int(b[i])) > 24 ? 1 : 0;
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

TEST_F(MpvVideo, PrepareReadsLengthFramesAndTracksAndShowsTheFirstPicture) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    EXPECT_EQ(player.frameCount(), 0u) << "nothing is known before prepare";
    EXPECT_EQ(player.length(), 0.0);
    EXPECT_EQ(player.audioTrackCount(), 0);
    // Without a GPU texture the output still has CPU bytes to show, and four of them are one RGBA
    // pixel.
    EXPECT_EQ(player.outputTexture()->gpuTexture, 0u) << "black pixels until a frame is drawn";
    EXPECT_EQ(player.outputTexture()->rgba.size(), 4u);

    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    // The length gets some slack, the rate and the count do not: 2 s at 30 frames a second are 60
    // frames, numbered 0 to 59. The other tests build their targets on these numbers.
    EXPECT_NEAR(player.length(), 2.0, 0.05);
    EXPECT_DOUBLE_EQ(player.frameRate(), 30.0);
    EXPECT_EQ(player.frameCount(), 60u);
    EXPECT_EQ(player.audioTrackCount(), 2);
    EXPECT_FALSE(player.isPlaying()) << "prepare does not start playback";
    EXPECT_FALSE(player.isPaused());
    EXPECT_EQ(player.frame(), 0);
    EXPECT_TRUE(player.error().empty());
    for (const engine::LogLine& line : rig.engine.log().lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text << " (a refused option, say)";

    // Being prepared does not yet mean that a picture was drawn; that takes further steps,
    // although play was never called.
    ASSERT_TRUE(rig.stepUntil([&] { return player.framesDrawn() > 0; }))
        << "the first picture is drawn paused";
    const auto texture = player.outputTexture();
    EXPECT_NE(texture->gpuTexture, 0u);
    EXPECT_EQ(texture->width, 320);
    EXPECT_EQ(texture->height, 240);

    // Rows from the bottom, as engine textures are: the blue band first, the red band last.
    const auto pixels = mpv_test::readTexture(*texture);
    // Left edge, middle and right edge, so that a band which does not span the whole width is
    // noticed. Rows 4 and 235 lie equally far from their edges, as 239 - 235 = 4. The colour
    // limits are loose because video coding shifts pure colours a little.
    for (int x : {5, 160, 315}) {
        SCOPED_TRACE(x);
        const Rgb bottom = pixelAt(pixels, 320, x, 4);
        const Rgb top = pixelAt(pixels, 320, x, 235);
        EXPECT_GT(bottom.b, 200);
        EXPECT_LT(bottom.r, 60);
        EXPECT_GT(top.r, 200);
        EXPECT_LT(top.b, 60);
    }

    // A film without sound must prepare like any other and just report no tracks. The first rig is
    // still alive here, so two players exist side by side.
    PlayerRig silent;
    ASSERT_TRUE(silent.prepare(media.noAudio)) << silent.player.error();
    EXPECT_EQ(silent.player.audioTrackCount(), 0);
    EXPECT_EQ(silent.player.frameCount(), 60u);
}

TEST_F(MpvVideo, PlayingDrawsNewFramesAndPauseHoldsTheFrame) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    ASSERT_TRUE(rig.stepUntil([&] { return player.framesDrawn() > 0; }));
    const auto texture = player.outputTexture();
    const auto first = mpv_test::readTexture(*texture);
    // Taken before play, as the count of new revisions below is measured from here.
    const auto revision = texture->revision;

    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 15; })) << "frame " << player.frame();
    // The film has moved on by 15 frames, but only 10 drawings are demanded, which leaves room for
    // pictures skipped on a slow machine.
    EXPECT_GE(texture->revision, revision + 10) << "a revision per frame drawn";
    EXPECT_GT(changed(first, mpv_test::readTexture(*texture)), 0.05) << "the picture moves";
    // Time and frame may be read a little apart, so one frame plus 10 ms is allowed: at frame 15
    // any time from about 0.457 s to 0.543 s passes.
    EXPECT_NEAR(player.time(), static_cast<double>(player.frame()) / 30.0, 1.0 / 30.0 + 0.01);

    player.pause();
    EXPECT_TRUE(player.isPaused());
    EXPECT_FALSE(player.isPlaying());
    rig.steps(10); // a frame already on its way may still land
    // Read only after the ten steps above. Taken right after pause, the number could still be
    // overtaken by the late frame and the comparison below would fail now and then.
    const auto heldFrame = player.frame();
    const auto heldPixels = mpv_test::readTexture(*texture);
    rig.steps(20);
    EXPECT_EQ(player.frame(), heldFrame);
    // Exactly zero: not one byte may differ by more than the threshold in changed, and the texture
    // must have kept its size.
    EXPECT_EQ(changed(heldPixels, mpv_test::readTexture(*texture)), 0.0);

    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= heldFrame + 5; })) << "resumes";
}

TEST_F(MpvVideo, SetFrameLandsOnTheFrameAndReadsTheTargetMeanwhile) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    struct Case {
        std::int64_t requested;
        std::int64_t expected;
    };
    // The targets jump both ways, so no seek can pass by simply playing on. Requests outside the
    // film are cut to its ends: -5 becomes 0 and 1 << 30 becomes 59, the last of 60 frames. The
    // step from 0 to -5 asks for the place where the player already is, and settled must come true
    // for that as well.
    for (const Case c : {Case{45, 45}, Case{7, 7}, Case{30, 30}, Case{1, 1}, Case{0, 0}, Case{-5, 0},
                         Case{59, 59}, Case{1 << 30, 59}}) {
        SCOPED_TRACE(c.requested);
        player.setFrame(c.requested);
        // No step lies between the seek and this check, so the player has to answer with the
        // target itself, already cut to the film's range.
        EXPECT_EQ(player.frame(), c.expected) << "the seek bar must not jump back while mpv seeks";
        EXPECT_NEAR(player.time(), static_cast<double>(c.expected) / 30.0, 1e-6);
        ASSERT_TRUE(rig.settled());
        // Before the seek lands the answer must be exact; afterwards it may be one frame off,
        // since it then depends on where mpv came to rest.
        EXPECT_LE(std::abs(player.frame() - c.expected), 1) << "landed at " << player.time() << " s";
    }

    // Several seeks in one go: the last one counts.
    player.setFrame(10);
    player.setFrame(50);
    player.setFrame(20);
    EXPECT_EQ(player.frame(), 20);
    ASSERT_TRUE(rig.settled());
    EXPECT_LE(std::abs(player.frame() - 20), 1);

    // A seek while playing goes on from there.
    player.setFrame(30);
    player.play();
    ASSERT_TRUE(rig.settled());
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 35; }));
    // Five frames after 30 are only a sixth of a second, so the film must still be well short of
    // its end. A reading of 59 would mean that the seek was passed over.
    EXPECT_LT(player.frame(), 59);
}

TEST_F(MpvVideo, ASeekBeforeTheVideoIsReadyLandsOnceItIs) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    player.setSource(media.film);
    player.setFrame(40);
    // The frame count is still 0 at this point, so the target cannot be cut to the film's length
    // yet. It has to be kept as asked and sent on once the load is done.
    EXPECT_EQ(player.frame(), 40);
    player.prepare();
    ASSERT_TRUE(rig.stepUntil([&] { return player.isPrepared(); })) << player.error();
    ASSERT_TRUE(rig.settled());
    EXPECT_LE(std::abs(player.frame() - 40), 1);
}

TEST_F(MpvVideo, StopRewindsAndKeepsStill) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 20; }));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    // Stopped is a state of its own, neither playing nor paused, and unlike a pause it goes back
    // to frame 0 at once.
    EXPECT_FALSE(player.isPaused());
    EXPECT_EQ(player.frame(), 0);
    ASSERT_TRUE(rig.settled());
    // Steps on after the rewind has landed, so that a picture still under way from before the stop
    // would show up as a frame other than 0.
    rig.steps(15);
    EXPECT_EQ(player.frame(), 0);

    // Stop, seek back, play: how the app changes the audio track and keeps the place.
    player.setFrame(20);
    player.play();
    ASSERT_TRUE(rig.settled());
    // The seek went to 20 and may land one frame early, hence 19. A reading near 0 would mean that
    // the rewind of the stop had won over the later seek.
    EXPECT_GE(player.frame(), 19);
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 25; }));
}

TEST_F(MpvVideo, TheEndStopsOnTheLastFrameUnlessLooping) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    // Starting at 45 leaves 15 frames, half a second, to the end, which keeps the test short.
    player.setFrame(45);
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return !player.isPlaying(); })) << "frame " << player.frame();
    EXPECT_FALSE(player.isPaused());
    EXPECT_GE(player.frame(), 58);
    EXPECT_LE(player.frame(), 59);

    player.setLooping(true);
    player.setFrame(45);
    player.play();
    // The seek must land first. The target 45 and what follows it are all above 20, so a reading
    // below 20 can then only come from the wrap.
    ASSERT_TRUE(rig.settled());
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() < 20; })) << "wraps to the start";
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 25; })) << "and plays on";
}

// As the sim player: stopped on its last frame, from where a seek and play go on; how the bar plays a
// film again after its end.
TEST_F(MpvVideo, AfterTheEndASeekAndPlayGoOnFromThere) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    // The same player goes through both rounds, so the second one also covers a film that has
    // already ended and been started again.
    for (const std::int64_t from : {std::int64_t{0}, std::int64_t{30}}) {
        SCOPED_TRACE(from);
        // In the second round the player is still playing when this seek arrives; in the first it
        // has not started yet.
        player.setFrame(50);
        player.play();
        ASSERT_TRUE(rig.settled());
        ASSERT_TRUE(rig.stepUntil([&] { return !player.isPlaying(); })) << "frame " << player.frame();
        EXPECT_FALSE(player.isPaused());
        // frameCount is unsigned and frame is signed, so the cast keeps the comparison in one
        // kind: 60 - 1 = 59.
        EXPECT_EQ(player.frame(), static_cast<std::int64_t>(player.frameCount()) - 1) << "on its last frame";

        player.setFrame(from);
        player.play();
        ASSERT_TRUE(rig.settled());
        // Checked after the seek has landed, because news of the earlier end that came in late
        // would stop the new playback just here.
        EXPECT_TRUE(player.isPlaying());
        ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= from + 5; })) << "plays on";
        EXPECT_TRUE(player.isPlaying());
    }
}

TEST_F(MpvVideo, PlaysOnceEnabledWhenActivatedAndStopsInPlaceWhenDeactivated) {
    PlayerRig rig(PlayerRig::quietSettings(), /*active=*/false);
    MpvVideoPlayer& player = rig.player;
    player.setSource(media.film);
    player.setPlayOnceEnabled(true);
    player.prepare();
    // Not ticked while inactive: the queries take in mpv's news themselves.
    ASSERT_TRUE(rig.stepUntil([&] { return player.isPrepared(); })) << player.error();
    player.play();
    EXPECT_FALSE(player.isPlaying()) << "play is ignored while inactive";

    rig.screen.setActive(true);
    // Activation alone starts playback, without another call to play: the one made while inactive
    // was dropped, not remembered.
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 10; }));

    // Deactivation differs from both other ways to halt: it does not count as a pause, and it
    // keeps the place where stop would rewind.
    rig.screen.setActive(false);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isPaused());
    rig.steps(10);
    const auto kept = player.frame();
    EXPECT_GE(kept, 10);
    rig.steps(20);
    EXPECT_EQ(player.frame(), kept) << "stopped in place";

    rig.screen.setActive(true);
    EXPECT_TRUE(player.isPlaying());
    // Playback resumes from the kept frame when the screen comes back.
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= kept + 5; }));

    // The screen object stays active here; disabling the component alone must have the same
    // effect.
    player.setEnabled(false);
    EXPECT_FALSE(player.isPlaying()) << "disabling counts as deactivation";
}

// A theatre prepares its film while the screen is still inactive: the first picture is drawn then, so
// that mpv's first render (its shader compiles) is not in the frame where the film appears; nothing
// plays or sounds until the screen is active. A seek while inactive shows there too.
TEST_F(MpvVideo, AnInactivePreparedPlayerDrawsItsFirstPictureSilentlyAndPlaysFromTheStartOnceActive) {
    const std::string wavPath = (media.dir / "inactive first picture.wav").string();
    {
        // mpv's pcm output writes the sound to a wav file instead of a device, so the test can
        // check what would have been heard and when. The rig lives in an inner scope because the
        // file is read again after the player is destroyed.
        PlayerRig rig(
            {.resolveGl = GlContext::resolve, .audioOutput = "pcm", .options = {{"ao-pcm-file", wavPath}}},
            /*active=*/false);
        MpvVideoPlayer& player = rig.player;
        player.setSource(media.film);
        player.setPlayOnceEnabled(true);
        player.prepare();
        // Drawn once the load has restarted: the file's own first picture.
        ASSERT_TRUE(rig.stepUntil([&] {
            return player.isPrepared() && player.loadToFirstFrameMilliseconds();
        })) << player.error();
        const auto texture = player.outputTexture();
        ASSERT_EQ(texture->width, 320);
        const auto first = mpv_test::readTexture(*texture);
        EXPECT_GT(pixelAt(first, 320, 160, 235).r, 200) << "the film's picture, its red band on top";

        rig.steps(30);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.frame(), 0) << "still on the first picture";
        EXPECT_EQ(changed(first, mpv_test::readTexture(*texture)), 0.0);
        const auto silence = mpv_test::Wav::read(wavPath);
        // There may be no wav yet, or one with next to nothing in it; at 48000 samples a second,
        // 480 would be a hundredth of a second. The message reads the wav only when the check
        // fails, and that takes a wav that was found.
        EXPECT_TRUE(!silence || silence->samples.size() < 480u)
            << "no sound before the screen is active: " << silence->samples.size() << " samples";

        player.setFrame(45);
        ASSERT_TRUE(rig.settled());
        ASSERT_TRUE(rig.stepUntil([&] { return changed(first, mpv_test::readTexture(*texture)) > 0.05; }))
            << "the inactive player shows where it was sent";
        // Goes back to the start before activation, so that the later checks for frame 0 and for
        // the full length of sound hold.
        player.setFrame(0);
        ASSERT_TRUE(rig.settled());
        ASSERT_TRUE(rig.stepUntil([&] { return changed(first, mpv_test::readTexture(*texture)) < 0.01; }));

        // Counted before activation, so the pictures drawn while inactive do not help the check
        // further down.
        const auto drawn = player.framesDrawn();
        rig.screen.setActive(true);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_EQ(player.frame(), 0) << "from the start";
        ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 10; }));
        EXPECT_GE(player.framesDrawn(), drawn + 5);
        ASSERT_TRUE(rig.stepUntil([&] { return !player.isPlaying(); })) << "plays to the end";
    }
    // Complete once the player is gone.
    const auto heard = mpv_test::Wav::read(wavPath);
    ASSERT_TRUE(heard) << "no wav from mpv";
    const double seconds = static_cast<double>(heard->samples.size()) / heard->rate;
    // Samples divided by rate gives seconds: 96000 at 48000 would be 2.0. Had the part from frame
    // 45 to the end sounded during the silent seek, the wav would be 0.5 s longer, twice the slack
    // allowed here.
    EXPECT_NEAR(seconds, 2.0, 0.25) << "the whole film heard once, from its start";
    // A wav of the right length could still begin with silence, so the loudness of an early
    // stretch is measured too.
    EXPECT_GT(mpv_test::rms(heard->span(0.05, 0.3)), 0.05) << "the tone from the first moment";
}

TEST_F(MpvVideo, AudioSettingsBecomeMpvsTrackMuteAndVolume) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    // Asks mpv for its own state instead of trusting the player's settings, and keeps stepping
    // until all three values match at once, as changes reach mpv with a delay. Tracks count from 0
    // in the player and from 1 in mpv, so track 0 is aid "1".
    auto mpvSays = [&](const std::string& aid, bool mute, double volume) {
        return rig.stepUntil(
            [&] {
                const auto state = player.audioState();
                return state.aid == aid && state.mute == mute && std::abs(state.volume - volume) < 0.01;
            },
            5.0);
    };
    auto describe = [&] {
        const auto s = player.audioState();
        return "aid " + s.aid + " mute " + std::to_string(s.mute) + " volume " + std::to_string(s.volume);
    };
    EXPECT_TRUE(mpvSays("1", false, 100.0)) << describe();

    // The app's track change: mute every other track, unmute the chosen one.
    player.setDirectAudioMute(0, true);
    player.setDirectAudioVolume(0, 0.0f);
    player.setDirectAudioMute(1, false);
    // The volume follows the chosen track: track 0 was turned down to 0, but track 1 still has its
    // default of 1, which mpv shows as 100.
    EXPECT_TRUE(mpvSays("2", false, 100.0)) << describe();

    player.setDirectAudioVolume(1, 0.125f);
    EXPECT_TRUE(mpvSays("2", false, 50.0))
        << "mpv cubes its volume: 50 gives an amplitude of 1/8; " << describe();

    // The viewer mutes the film: silence, not the other track.
    player.setDirectAudioMute(1, true);
    // With every track muted the last chosen one stays selected and mpv's mute does the silencing.
    // The volume stays at 50, ready for when the track is unmuted.
    EXPECT_TRUE(mpvSays("2", true, 50.0)) << describe();

    player.setDirectAudioMute(7, false); // a track the film does not have changes nothing
    player.setDirectAudioMute(0, false);
    player.setDirectAudioVolume(0, 1.0f);
    EXPECT_TRUE(mpvSays("1", false, 100.0)) << describe();
    // Settings belong to each track and outlive the change to another one, so track 1 is still
    // muted at 0.125 although track 0 is playing.
    EXPECT_TRUE(player.directAudioMute(1));
    EXPECT_FLOAT_EQ(player.directAudioVolume(1), 0.125f);
    EXPECT_FLOAT_EQ(player.directAudioVolume(3), 1.0f) << "untouched tracks read the defaults";
}

TEST_F(MpvVideo, SourcesThatCannotPlayGiveAReasonAndNeverPlay) {
    struct Case {
        std::string path;
        std::string error;
    };
    // The viewer's text names only the file, while the log line checked below carries the whole
    // path. The last file with a path does have a video track, so its failure shows only once
    // decoding is tried.
    const std::vector<Case> cases = {
        {media.missing, "Cannot play \"nowhere.webm\": the file cannot be opened"},
        {media.textAsVideo, "Cannot play \"notes.mp4\": its format is not one that can be read"},
        {media.noVideo, "Cannot play \"radio.webm\": it has no video track"},
        {media.headerOnly, "Cannot play \"header only.webm\": none of its pictures can be decoded"},
        {"", "No video was chosen"},
    };
    // One player takes all the sources in turn, so nothing of one failure may leak into the next.
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        player.setSource(c.path);
        EXPECT_TRUE(player.error().empty()) << "a new source clears the error";
        // play is called without prepare and has to start the load by itself.
        player.play();
        // Waits for either outcome, so a file that is wrongly accepted fails the checks below
        // right away instead of running into the time limit.
        ASSERT_TRUE(rig.stepUntil([&] { return !player.error().empty() || player.isPrepared(); }));
        EXPECT_EQ(player.error(), c.error);
        EXPECT_FALSE(player.isPrepared());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.frameCount(), 0u);
        // The reason is what follows the first colon and space of the error: for "radio.webm" that
        // is "it has no video track", put after the full path. The empty path has its own wording
        // because its error holds no colon to split at.
        const std::string logged =
            c.path.empty() ? "video: no video was chosen"
                           : "video: cannot play " + c.path + ": " + c.error.substr(c.error.find(": ") + 2);
        EXPECT_TRUE(rig.engine.log().contains(logged, engine::LogLevel::Error)) << logged;
        player.prepare();
        rig.steps(5);
        EXPECT_FALSE(player.isPrepared()) << "a failed source stays failed until setSource";
    }

    // The same player recovers with a good file.
    player.setSource(media.film);
    EXPECT_TRUE(player.error().empty());
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    EXPECT_EQ(player.frameCount(), 60u);
}

// A file that breaks off partway is no failure: it prepares, draws the pictures it has and then
// stops as at a normal end, with no error set.
TEST_F(MpvVideo, AFileCutShortPlaysWhatItHasAndStops) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.cutShort)) << player.error();
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return !player.isPlaying(); })) << "frame " << player.frame();
    EXPECT_GT(player.framesDrawn(), 5u);
    EXPECT_TRUE(player.error().empty());
}

TEST_F(MpvVideo, ANewSourceStopsTheOldAndStartsFromItsBeginning) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return player.frame() >= 10; }));

    player.setSource(media.noAudio);
    // All three values must change within setSource itself, before the new file has been looked
    // at.
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isPrepared());
    EXPECT_EQ(player.frame(), 0);
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return player.isPrepared(); })) << player.error();
    // play came before the load was done, so the wish to play has to survive until the player is
    // prepared.
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.audioTrackCount(), 0);
    // The old film had reached frame 10 or later, so a smaller number shows that its position was
    // not carried over.
    EXPECT_LT(player.frame(), 10);

    // The same source again changes nothing.
    const auto drawn = player.framesDrawn();
    player.setSource(media.noAudio);
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(rig.stepUntil([&] { return player.framesDrawn() > drawn + 3; }));
}

TEST_F(MpvVideo, DrawingLeavesTheCallersGlStateAlone) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    GLuint framebuffer = 0, texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // An odd viewport on purpose: 1, 2, 3, 4 matches no size used elsewhere in the test, so it can
    // only be read back if it was really restored.
    glViewport(1, 2, 3, 4);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    ASSERT_TRUE(rig.prepare(media.film)) << player.error();
    player.play();
    ASSERT_TRUE(rig.stepUntil([&] { return player.framesDrawn() >= 5; }));

    GLint bound = 0, viewport[4] = {}, blend = 0, source = 0, texture2d = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Asked for as an integer, an enabled GL switch reads as 1.
    glGetIntegerv(GL_BLEND, &blend);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2d);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_EQ(blend, 1);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(static_cast<GLuint>(texture2d), texture);

    // Unbinds before deleting and turns blending off, so this state does not reach later users of
    // the context. Deleting a bound texture resets its binding to 0 by itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDisable(GL_BLEND);
}

TEST_F(MpvVideo, AClonePlaysOnItsOwn) {
    PlayerRig rig;
    MpvVideoPlayer& player = rig.player;
    player.setSource(media.film);
    player.setLooping(true);
    player.setDirectAudioMute(1, true);
    ASSERT_TRUE(rig.prepare(media.film)) << player.error();

    // Cloned while the original is loaded. The settings go along with the copy, but the load and
    // the output texture do not.
    engine::Object& copy = rig.engine.clone(rig.screen);
    auto* copied = copy.getComponent<MpvVideoPlayer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->source(), media.film);
    EXPECT_TRUE(copied->looping());
    EXPECT_TRUE(copied->directAudioMute(1));
    EXPECT_FALSE(copied->isPrepared()) << "a clone starts unprepared";
    EXPECT_NE(copied->outputTexture(), player.outputTexture());

    copied->play();
    ASSERT_TRUE(rig.stepUntil([&] { return copied->frame() >= 5; })) << copied->error();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NE(copied->outputTexture()->gpuTexture, player.outputTexture()->gpuTexture);

    // The factory draws the inactive ones among its players and their clones: one gone stays gone.
    copy.setActive(false);
    rig.step();
    // The step before this lets the inactive copy be drawn once more; the steps after it would
    // touch a destroyed player if the copy were still on the list.
    rig.engine.destroy(copy);
    rig.steps(3);
    EXPECT_GT(player.framesDrawn(), 0u);
}

} // namespace
