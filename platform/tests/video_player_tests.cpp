/*
 * Checks the simulated video player against engine time: films are registered in `sim.media` with
 * a frame rate and length, and playback moves as the engine steps. Frame arithmetic is therefore
 * exact, the step times the frame rate giving the frames advanced. Tests that read the call log,
 * errors or end count use SimVideoPlayer, while those on activation and cloning work through the
 * VideoPlayer interface. Together they cover preparing, seeking, looping, activation, audio
 * settings, failed sources and output textures.
 */
#include "probe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::VideoPlayer;
using platform::sim::SimVideoPlayer;
using platform_test::SimFixture;

namespace {

// Serves as a key into the registered media; no such file has to exist on disk.
constexpr const char* kFilm = "/storage/films/night.mp4";

// A 25 fps film of 100 frames (4 s) with three audio tracks, on an object of its own.
struct PlayerFixture : SimFixture {
    engine::Object& screen = engine.createObject("Screen");
    // The service returns the interface type. A cast to a reference throws when the type is wrong,
    // so the fixture fails at once instead of running on a bad player.
    SimVideoPlayer& player = dynamic_cast<SimVideoPlayer&>(services.videoPlayers.addVideoPlayer(screen));

    PlayerFixture() {
        sim.media.addVideo(kFilm, {.frameRate = 25.0, .frameCount = 100, .audioTracks = 3});
        player.setSource(kFilm);
    }
};

TEST(SimVideoPlayer, FramesAdvanceWithEngineTimeWhilePlayingAndFreezeWhilePaused) {
    PlayerFixture f;
    EXPECT_EQ(f.player.frameCount(), 0u) << "nothing is known before prepare";
    // Preparing finishes inside the call here, so the film's facts can be read on the next line.
    f.player.prepare();
    EXPECT_TRUE(f.player.isPrepared());
    EXPECT_EQ(f.player.frameCount(), 100u);
    // 100 frames at 25 a second make 4 s.
    EXPECT_DOUBLE_EQ(f.player.length(), 4.0);
    EXPECT_EQ(f.player.audioTrackCount(), 3);
    EXPECT_FALSE(f.player.isPlaying());
    EXPECT_FALSE(f.player.isPaused());

    f.player.play();
    f.sim.run(10, 0.04f); // one frame of video per engine frame
    EXPECT_EQ(f.player.frame(), 10);
    // 0.04f is slightly below 0.04, and ten of them fall about 9e-9 short of 0.4, so this
    // tolerance does not accept the plain sum of the float steps.
    EXPECT_NEAR(f.player.time(), 0.4, 1e-9);

    f.player.pause();
    EXPECT_TRUE(f.player.isPaused());
    EXPECT_FALSE(f.player.isPlaying());
    f.sim.run(10, 0.04f);
    EXPECT_EQ(f.player.frame(), 10) << "a paused video stays on its frame";

    // Playing after a pause goes on from frame 10, so five more frames give 15.
    f.player.play();
    EXPECT_TRUE(f.player.isPlaying());
    f.sim.run(5, 0.04f);
    EXPECT_EQ(f.player.frame(), 15);
}

TEST(SimVideoPlayer, ManySmallStepsAddUpToWholeFrames) {
    PlayerFixture f;
    // No prepare() comes first: play() prepares the source itself when needed.
    f.player.play();
    f.sim.run(30, 1.0f / 30.0f); // 1 s in float steps: 25 frames, not 24
    EXPECT_EQ(f.player.frame(), 25);
}

TEST(SimVideoPlayer, PlayStartedInsideAFrameAdvancesFromTheNextFrame) {
    PlayerFixture f;
    // inFrame() steps 0.1 s, worth 2.5 frames at 25 fps, so counting that step would show frame 2
    // instead of 0.
    f.inFrame([&] { f.player.play(); });
    EXPECT_EQ(f.player.frame(), 0) << "the frame that started playback does not count its own step";
    f.sim.step(0.04f);
    EXPECT_EQ(f.player.frame(), 1);
}

// Seeks are clamped to the first and last frame, 0 and 99 for this film: -5 gives 0 and 100 gives
// 99.
TEST(SimVideoPlayer, SettingTheFrameSeeksWithinTheVideo) {
    PlayerFixture f;
    f.player.prepare();
    struct Case {
        std::int64_t requested;
        std::int64_t expected;
    };
    for (const Case c :
         {Case{42, 42}, Case{0, 0}, Case{-5, 0}, Case{99, 99}, Case{100, 99}, Case{1 << 30, 99}}) {
        SCOPED_TRACE(c.requested);
        f.player.setFrame(c.requested);
        EXPECT_EQ(f.player.frame(), c.expected);
        // The time follows the seek at once, with no engine step between: frame 42 is at 42 / 25 =
        // 1.68 s.
        EXPECT_DOUBLE_EQ(f.player.time(), static_cast<double>(c.expected) / 25.0);
    }

    // A seek while playing continues from the new frame.
    f.player.setFrame(50);
    f.player.play();
    f.sim.run(2, 0.04f);
    EXPECT_EQ(f.player.frame(), 52);
}

TEST(SimVideoPlayer, SeekBeforePrepareLandsOnceTheVideoIsKnown) {
    PlayerFixture f;
    // The length is unknown at this point, so 250 cannot be clamped yet. The request is kept until
    // play() prepares the film, and then becomes 99.
    f.player.setFrame(250);
    f.player.play();
    EXPECT_EQ(f.player.frame(), 99);
}

TEST(SimVideoPlayer, StopRewindsAndAKeptFrameResumesAfterStop) {
    PlayerFixture f;
    f.player.play();
    f.sim.run(20, 0.04f);
    f.player.stop();
    EXPECT_FALSE(f.player.isPlaying());
    EXPECT_FALSE(f.player.isPaused());
    EXPECT_EQ(f.player.frame(), 0);
    // Stopped frames must not count, or the rewound position would drift before the seek below.
    f.sim.run(3, 0.04f);
    EXPECT_EQ(f.player.frame(), 0);

    // Stop, seek back, play: how a track change keeps the position.
    f.player.setFrame(20);
    f.player.play();
    // play() starts from the frame set after stop(), not from 0, so one step gives 21.
    f.sim.step(0.04f);
    EXPECT_EQ(f.player.frame(), 21);
}

TEST(SimVideoPlayer, EndOfVideoStopsOrWrapsWhenLooping) {
    PlayerFixture f;
    f.player.play();
    // The end comes after 20 of the 30 steps. The other ten change nothing: the player stays on
    // the last frame and the end is counted once.
    f.sim.run(30, 0.2f); // 6 s of a 4 s film
    EXPECT_FALSE(f.player.isPlaying());
    EXPECT_EQ(f.player.frame(), 99);
    EXPECT_EQ(f.player.endsReached(), 1);

    f.player.setLooping(true);
    f.player.setFrame(90);
    f.player.play();
    // 3 steps of 0.2 s at 25 fps are 15 frames, and 105 - 100 = 5. Passing the end in a loop
    // counts as reaching it, hence 2 in total.
    f.sim.run(3, 0.2f); // 90 + 15 frames wraps to 5
    EXPECT_TRUE(f.player.isPlaying());
    EXPECT_EQ(f.player.frame(), 5);
    EXPECT_EQ(f.player.endsReached(), 2);
}

TEST(SimVideoPlayer, PlaysOnceEnabledWhenItsObjectIsActivated) {
    SimFixture f;
    // At 10 fps a step of 0.1 s is exactly one frame.
    f.sim.media.addVideo(kFilm, {.frameRate = 10.0, .frameCount = 1000});
    engine::Object& screen = f.engine.createObject({.name = "Screen", .active = false});
    VideoPlayer& player = f.services.videoPlayers.addVideoPlayer(screen);
    player.setSource(kFilm);
    player.setPlayOnceEnabled(true);
    player.prepare();
    f.sim.run(3, 0.1f);
    EXPECT_FALSE(player.isPlaying()) << "an inactive player does not start";
    player.play();
    EXPECT_FALSE(player.isPlaying()) << "play is ignored while inactive";

    // A behaviour activates the object during a frame, as the theatre does at a seat choice.
    f.inFrame([&] { screen.setActive(true); });
    EXPECT_TRUE(player.isPlaying());
    // The step inside inFrame() started playback and does not count, so five steps give frame 5
    // and not 6.
    f.sim.run(5, 0.1f);
    EXPECT_EQ(player.frame(), 5);

    // Deactivating stops at once and keeps the position; activating again resumes there.
    screen.setActive(false);
    EXPECT_FALSE(player.isPlaying());
    // Deactivation is not a pause: the player reports neither state, though it keeps its frame.
    EXPECT_FALSE(player.isPaused());
    f.sim.run(5, 0.1f);
    screen.setActive(true);
    // Playback starts inside setActive(), before another step, and the five inactive steps have
    // not moved the frame.
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.frame(), 5);
    f.sim.step(0.1f);
    EXPECT_EQ(player.frame(), 6);

    // Disabling the component counts as deactivation too.
    player.setEnabled(false);
    // The object stays active here, so the component's own enabled flag is enough to stop
    // playback.
    EXPECT_FALSE(player.isPlaying());
}

// The counterpart of the test above: a source alone does not start playback on activation, the
// flag has to be set too.
TEST(SimVideoPlayer, WithoutPlayOnceEnabledActivationDoesNotStartPlayback) {
    SimFixture f;
    f.sim.media.addVideo(kFilm);
    engine::Object& screen = f.engine.createObject({.name = "Screen", .active = false});
    VideoPlayer& player = f.services.videoPlayers.addVideoPlayer(screen);
    player.setSource(kFilm);
    screen.setActive(true);
    f.sim.step(0.1f);
    EXPECT_FALSE(player.isPlaying());
}

TEST(SimVideoPlayer, AClonePlaysOnceEnabledAsSoonAsItIsActive) {
    SimFixture f;
    f.sim.media.addVideo(kFilm, {.frameRate = 10.0, .frameCount = 1000});
    engine::Object& screen = f.engine.createObject("Screen");
    VideoPlayer& player = f.services.videoPlayers.addVideoPlayer(screen);
    player.setSource(kFilm);
    // Set when the player is already enabled on an active object. The clone takes over the source
    // and the flag, and has an enabling of its own that acts on them.
    player.setPlayOnceEnabled(true);

    VideoPlayer* copy = f.engine.clone(screen).getComponent<VideoPlayer>();
    // Ends the test on a null result, as the lines below dereference the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isPlaying()) << "a clone in an active object is enabled there at once";
    f.sim.run(3, 0.1f);
    EXPECT_EQ(copy->frame(), 3);

    engine::Object& hall = f.engine.createObject({.name = "Hall", .active = false});
    // The copy itself is not switched off; the inactive parent alone holds it back, and activating
    // the parent starts it.
    VideoPlayer* waiting = f.engine.clone(screen, &hall).getComponent<VideoPlayer>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isPlaying()) << "under an inactive parent it waits";
    hall.setActive(true);
    EXPECT_TRUE(waiting->isPlaying());
}

TEST(SimVideoPlayer, AudioTrackMuteAndVolumeAreKeptPerTrackAndRecorded) {
    PlayerFixture f;
    f.player.prepare();
    // Drops setSource and prepare from the log, so the comparison below sees the audio calls
    // alone.
    f.player.clearCalls();
    f.player.setDirectAudioMute(0, true);
    f.player.setDirectAudioVolume(0, 0.0f);
    f.player.setDirectAudioMute(2, false);
    f.player.setDirectAudioVolume(2, 0.75f);
    f.player.setDirectAudioVolume(7, 0.5f); // beyond the tracks: kept, the player ignores it

    EXPECT_TRUE(f.player.directAudioMute(0));
    EXPECT_FLOAT_EQ(f.player.directAudioVolume(0), 0.0f);
    // Track 1 was not touched, so it shows the defaults: not muted, at full volume.
    EXPECT_FALSE(f.player.directAudioMute(1));
    EXPECT_FLOAT_EQ(f.player.directAudioVolume(1), 1.0f) << "untouched tracks keep the player's own setting";
    EXPECT_FLOAT_EQ(f.player.directAudioVolume(2), 0.75f);
    // Settings for a track the film lacks are logged as well: track 7 appears although there are
    // three tracks. Volumes are written without trailing zeros.
    EXPECT_EQ(f.player.calls(), (std::vector<std::string>{
                                    "setDirectAudioMute 0 true",
                                    "setDirectAudioVolume 0 0",
                                    "setDirectAudioMute 2 false",
                                    "setDirectAudioVolume 2 0.75",
                                    "setDirectAudioVolume 7 0.5",
                                }));
}

TEST(SimVideoPlayer, RecordsEveryCallInOrder) {
    PlayerFixture f;
    f.player.setPlayOnceEnabled(true);
    f.player.prepare();
    // Logged although nothing is playing: the log holds what was called, not what took effect.
    f.player.stop();
    f.player.setFrame(12);
    f.player.play();
    f.player.pause();
    // Starts with setSource because the fixture's constructor calls it before the test body runs.
    EXPECT_EQ(f.player.calls(),
              (std::vector<std::string>{"setSource /storage/films/night.mp4", "setPlayOnceEnabled true",
                                        "prepare", "stop", "setFrame 12", "play", "pause"}));
}

TEST(SimVideoPlayer, UnreadableSourceNeverPlays) {
    PlayerFixture f;
    // This path was not added to `sim.media`, which is what makes it fail to open. The failure
    // comes with play(), not with setSource().
    f.player.setSource("/storage/missing.mp4");
    f.player.play();
    EXPECT_FALSE(f.player.isPlaying());
    EXPECT_FALSE(f.player.isPrepared());
    EXPECT_TRUE(f.player.openFailed());
    EXPECT_EQ(f.player.frameCount(), 0u);
    // The message names the file without its folders, followed by the reason.
    EXPECT_EQ(f.player.error(), "Cannot play \"missing.mp4\": the file cannot be opened");

    // A file that is there but broken fails with the reason the test gave it.
    f.sim.media.addVideo("/storage/broken.mp4", {.failure = "the picture cannot be decoded"});
    f.player.setSource("/storage/broken.mp4");
    // Checked before prepare(), so the error was cleared by the change of source and not by
    // another attempt to open.
    EXPECT_TRUE(f.player.error().empty()) << "a new source clears the old error";
    f.player.prepare();
    EXPECT_FALSE(f.player.isPrepared());
    EXPECT_EQ(f.player.error(), "Cannot play \"broken.mp4\": the picture cannot be decoded");

    // Switching to a readable source recovers.
    f.player.setSource(kFilm);
    f.player.play();
    EXPECT_TRUE(f.player.isPlaying());
    EXPECT_FALSE(f.player.openFailed());
    EXPECT_TRUE(f.player.error().empty());
}

TEST(SimVideoPlayer, ChangingTheSourceStopsAndStartsTheNewVideoFromItsBeginning) {
    PlayerFixture f;
    // Rate and length differ from the first film, so the frame count tells which one is loaded.
    f.sim.media.addVideo("/storage/films/day.mp4", {.frameRate = 50.0, .frameCount = 500});
    f.player.play();
    f.sim.run(10, 0.04f);
    f.player.setSource("/storage/films/day.mp4");
    EXPECT_FALSE(f.player.isPlaying());
    f.player.play();
    // The first film was ten frames in; that position must not carry over to the new one.
    EXPECT_EQ(f.player.frame(), 0);
    EXPECT_EQ(f.player.frameCount(), 500u);
}

TEST(SimVideoPlayer, OutputTextureFollowsTheShownFrameAndClonesDrawIntoTheirOwn) {
    PlayerFixture f;
    // Taken before the film is prepared and kept throughout: the player draws into this same
    // texture later, so a holder need not fetch it again.
    auto texture = f.player.outputTexture();
    ASSERT_TRUE(texture);
    f.player.play();
    // The fixture names no picture size, so this is the width the sim gives by default.
    EXPECT_EQ(texture->width, 1280);
    // The revision rises when a new picture is drawn. One step of 0.04 s is one frame, so it must
    // have grown after it.
    const auto before = texture->revision;
    f.sim.step(0.04f);
    EXPECT_GT(texture->revision, before);
    f.player.pause();
    const auto paused = texture->revision;
    f.sim.step(0.04f);
    EXPECT_EQ(texture->revision, paused) << "no new frame while paused";

    engine::Object& copy = f.engine.clone(f.screen);
    auto* copied = copy.getComponent<VideoPlayer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->source(), kFilm);
    // With a shared texture the two players would overwrite each other's picture.
    EXPECT_NE(copied->outputTexture(), texture);
}

} // namespace
