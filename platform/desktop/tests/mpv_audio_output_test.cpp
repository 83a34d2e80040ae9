/*
 * Plays a test film through the player, changes mute or volume on the way, and measures the sound
 * that came out before and after the change. Each test hands playFilm() the change to make and
 * gets back the recorded samples. The windows it compares lie near the start and the end of the
 * recording, clear of the change itself.
 */
#include "mpv_test_support.hpp"

#include <gtest/gtest.h>

#include <string>

using mpv_test::GlContext;
using mpv_test::Media;
using mpv_test::PlayerRig;
using mpv_test::Wav;

namespace {

// mpv writes what it plays to a WAV file; the track and the volume show in the samples.
class MpvAudioOutput : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the bodies can count on a GL
    // context and the test videos.
    void SetUp() override {
        if (!GlContext::get().ready())
            GTEST_SKIP() << "no GL ES context: " << GlContext::get().error();
        if (!Media::get().error.empty())
            GTEST_SKIP() << "no test videos: " << Media::get().error;
        // Named after the running test, so tests do not overwrite each other's recordings. Two
        // playFilm() calls within one test do share the file.
        wavPath = (Media::get().dir /
                   (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav"))
                      .string();
    }

    platform::desktop::MpvSettings settings() const {
        return {.resolveGl = GlContext::resolve, .audioOutput = "pcm", .options = {{"ao-pcm-file", wavPath}}};
    }

    // Plays the film to its end, calling `atFrame` once when playback passes `frame`; returns the
    // samples mpv wrote (the file is complete once the player is gone).
    std::optional<Wav> playFilm(std::int64_t frame,
                                const std::function<void(platform::desktop::MpvVideoPlayer&)>& atFrame) {
        {
            PlayerRig rig(settings());
            if (!rig.prepare(Media::get().film))
                return std::nullopt;
            rig.player.play();
            // Compares with >= because playback may step past the exact frame between two looks.
            if (!rig.stepUntil([&] { return rig.player.frame() >= frame; }))
                return std::nullopt;
            atFrame(rig.player);
            // The player itself drops its playing state at the film's end, in tick(), and this
            // wait relies on that.
            if (!rig.stepUntil([&] { return !rig.player.isPlaying(); }))
                return std::nullopt;
        }
        return Wav::read(wavPath);
    }

    std::string wavPath;
};

TEST_F(MpvAudioOutput, SwitchingTheTrackSwitchesTheToneHeard) {
    const auto wav = playFilm(30, [](platform::desktop::MpvVideoPlayer& player) {
        player.setDirectAudioMute(0, true);
        player.setDirectAudioVolume(0, 0.0f);
        // Unmuted last, so track 1 holds the newest unmute number.
        player.setDirectAudioMute(1, false);
    });
    ASSERT_TRUE(wav) << "no wav from mpv";
    ASSERT_GT(wav->rate, 0);
    const double seconds = static_cast<double>(wav->samples.size()) / wav->rate;
    // Keeps the windows apart: the first ends at 0.6 s, and with more than 1.5 s in all the second
    // starts after 1.0 s.
    ASSERT_GT(seconds, 1.5);
    // The switch came near the middle; look well before and well after it.
    const auto before = wav->span(0.1, 0.6);
    const auto after = wav->span(seconds - 0.5, seconds - 0.1);
    // Compares the two tones within one window, so the overall loudness does not matter.
    EXPECT_GT(mpv_test::tonePower(before, wav->rate, 440), 20 * mpv_test::tonePower(before, wav->rate, 880))
        << "English first";
    EXPECT_GT(mpv_test::tonePower(after, wav->rate, 880), 20 * mpv_test::tonePower(after, wav->rate, 440))
        << "French after the switch";
}

TEST_F(MpvAudioOutput, VolumeScalesTheAmplitudeLinearlyAndMuteSilences) {
    const auto halved =
        playFilm(20, [](platform::desktop::MpvVideoPlayer& player) { player.setDirectAudioVolume(0, 0.5f); });
    ASSERT_TRUE(halved) << "no wav from mpv";
    const double seconds = static_cast<double>(halved->samples.size()) / halved->rate;
    const double full = mpv_test::rms(halved->span(0.1, 0.4));
    const double half = mpv_test::rms(halved->span(seconds - 0.6, seconds - 0.1));
    ASSERT_GT(full, 0.05) << "the tone is there";
    // Half the volume must give half the amplitude. A cubic volume curve would give 0.5 * 0.5 *
    // 0.5 = 0.125 and fail.
    EXPECT_NEAR(half / full, 0.5, 0.08);

    const auto muted =
        playFilm(20, [](platform::desktop::MpvVideoPlayer& player) { player.setDirectAudioMute(0, true); });
    ASSERT_TRUE(muted) << "no wav from mpv";
    const double mutedSeconds = static_cast<double>(muted->samples.size()) / muted->rate;
    // The tone must be there before the mute; otherwise a silent recording would pass the check
    // below.
    EXPECT_GT(mpv_test::rms(muted->span(0.1, 0.4)), 0.05);
    EXPECT_LT(mpv_test::rms(muted->span(mutedSeconds - 0.6, mutedSeconds - 0.1)), 0.001);
}

} // namespace
