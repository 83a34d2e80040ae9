/*
 * Checks the sound path from generated samples to what a listener would hear. synthesizeClip turns
 * a clip name and length into mono samples, Mixer adds up voices that are known by an id, and
 * SoundPlayer starts, changes and ends voices to follow the engine's audio sources. The fixture
 * opens no audio device and pulls samples with render(), so results can be compared sample by
 * sample. In each frame the engine steps first and the player updates after it; a play() is heard
 * from that update on.
 */
#include "platform/desktop/sound.hpp"

#include "engine/audio.hpp"
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::shared::Mixer;
using platform::desktop::SoundPlayer;
using platform::shared::synthesizeClip;

constexpr int kRate = 48000;
constexpr float kDt = 1.0f / 60.0f;

// Looks at samples from "from" up to but not including "to", cut to the size of the vector. An
// empty range gives 0, the same as silence.
float peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float most = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        most = std::max(most, std::abs(samples[i]));
    return most;
}

// Strength of one frequency in the samples (Goertzel).
double power(const std::vector<float>& samples, double frequency, std::size_t from) {
    // The angle one sample covers: at 1200 Hz a period is 48000 / 1200 = 40 samples, so w is 2 pi
    // / 40.
    const double w = 2.0 * std::numbers::pi * frequency / kRate;
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        const double s = samples[i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The squared magnitude, found without complex numbers. It is not divided by the number of
    // samples, so it is meaningful only beside another value taken over the same range.
    return s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
}

// The left channel of `frames` rendered frames; the sound is mono, so right equals left.
template <class Source> std::vector<float> renderLeft(Source& source, std::size_t frames) {
    // Frames are interleaved: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
    std::vector<float> stereo(frames * 2);
    // Rendering moves the voices forward, so two calls in a row hear consecutive parts of a clip.
    source.render(stereo.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
        left[i] = stereo[2 * i];
    }
    return left;
}

TEST(SoundSynthesis, EachSoundIsTheSameEveryTimeAudibleAndCutToItsClip) {
    struct Case {
        const char* name;
        float length;
        std::size_t samples;
        float loudest; // upper bound of the peak: the hover tick is soft
    };
    // The sample count is length times rate: 0.1 s at 48000 per second is 4800. A length of 0
    // still gives 1440 samples, as many as 0.03 s.
    const Case cases[] = {
        {"click", 0.1f, 4800, 1.0f},         {"hover", 0.2f, 9600, 0.2f},  {"select", 0.2f, 9600, 1.0f},
        {"no such sound", 0.1f, 4800, 1.0f}, {"click", 0.03f, 1440, 1.0f}, {"hover", 0.0f, 1440, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.length));
        const std::vector<float> samples = synthesizeClip(c.name, c.length, kRate);
        EXPECT_EQ(samples.size(), c.samples);
        // The click contains noise, so this equality holds only if the noise repeats exactly from
        // call to call.
        EXPECT_EQ(samples, synthesizeClip(c.name, c.length, kRate));
        EXPECT_GT(peak(samples), 0.05f);
        EXPECT_LE(peak(samples), c.loudest);
        // A clip cut off at a high sample would end with an audible snap.
        EXPECT_LT(std::abs(samples.back()), 0.01f) << "ends quietly, cut or not";
    }
    EXPECT_NE(synthesizeClip("click", 0.1f, kRate), synthesizeClip("hover", 0.1f, kRate));
    EXPECT_EQ(synthesizeClip("whoosh", 0.1f, kRate), synthesizeClip("no such sound", 0.1f, kRate))
        << "every unknown name gets the same blip";
}

TEST(SoundSynthesis, TheClickIsANoiseBurstOverA1200HzTone) {
    const std::vector<float> click = synthesizeClip("click", 0.1f, kRate);
    // The first 2 ms, 48000 * 2 / 1000 = 96 samples. The product comes first because 2 / 1000
    // alone is 0 in integers.
    const std::size_t burst = kRate * 2 / 1000;
    EXPECT_GT(peak(click, 0, burst), peak(click, burst, 2 * burst)) << "the burst is the loudest part";
    // Measured after the burst, so that its noise does not blur the result. The comparisons are
    // one octave below and one above the tone.
    const double tone = power(click, 1200.0, burst);
    EXPECT_GT(tone, 20.0 * power(click, 600.0, burst));
    EXPECT_GT(tone, 20.0 * power(click, 2400.0, burst));
    // From sample 3840 of 4800 on, the last 20 ms.
    EXPECT_LT(peak(click, kRate * 80 / 1000), 0.01f) << "decayed well before the clip ends";
}

TEST(SoundMixer, VoicesPlayOnceOrLoopAndGlideToANewGain) {
    Mixer mixer(kRate);
    auto clip = std::make_shared<const std::vector<float>>(std::vector<float>{0.5f, 0.25f, -0.5f});
    mixer.play(1, clip, 1.0f, false);
    mixer.play(2, clip, 0.5f, true);
    // Voice 1 gives 0.5, 0.25, -0.5 and ends. Voice 2 at half gain gives 0.25, 0.125, -0.25 and
    // then 0.25 again from its loop. The sums are exact in binary, so they can be compared with
    // ==.
    EXPECT_EQ(renderLeft(mixer, 4), (std::vector<float>{0.75f, 0.375f, -0.75f, 0.25f}));
    EXPECT_FALSE(mixer.playing(1)) << "a voice that reached its end goes";
    EXPECT_TRUE(mixer.playing(2));

    // Voice 2 stands at the second sample of its loop here. Had it gone on, the next output would
    // start with 0.25 and not with 0.5.
    mixer.play(2, clip, 1.0f, false);
    EXPECT_EQ(renderLeft(mixer, 2), (std::vector<float>{0.5f, 0.25f})) << "playing an id again restarts it";

    // Loud enough to clip, then faded to nothing without a jump.
    auto loud = std::make_shared<const std::vector<float>>(std::vector<float>(kRate, 0.8f));
    mixer.play(3, loud, 1.0f, false);
    mixer.play(4, loud, 1.0f, false);
    mixer.stop(2);
    // 0.8 + 0.8 is 1.6, which comes out limited to 1.0.
    EXPECT_EQ(renderLeft(mixer, 1), std::vector<float>{1.0f});
    mixer.setGain(3, 0.0f);
    mixer.setGain(4, 0.0f);
    // 48000 / 100 = 480 frames, or 10 ms, within which both gains have to reach 0.
    const std::vector<float> fade = renderLeft(mixer, kRate / 100);
    // Neighbours may be equal: as long as the sum is above 1.0 the limit hides the falling gain.
    for (std::size_t i = 1; i < fade.size(); ++i)
        ASSERT_LE(fade[i], fade[i - 1]) << i;
    EXPECT_GT(fade[fade.size() / 4], 0.0f) << "a glide, not a step";
    EXPECT_EQ(fade.back(), 0.0f);
    // The clip lasts 48000 frames and only 481 have been rendered.
    EXPECT_EQ(mixer.voiceCount(), 2u) << "a silent voice still runs to its end";
}

// An engine with one sound source, heard by an offline player.
struct SoundFixture {
    // The engine comes first because the player is built on it and has to be destroyed before it.
    // The object and the source are references to what the engine created.
    engine::Engine engine;
    SoundPlayer player{engine, {.openDevice = false}};
    engine::Object& object = engine.createObject("Sound");
    engine::AudioSource& source = object.addComponent<engine::AudioSource>();

    explicit SoundFixture(const char* clip = "click", float length = 0.1f) {
        source.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{.name = clip, .length = length});
    }
    // The order matters: the player reads the state of the sources after the engine has moved them
    // on by dt.
    void frame(float dt = kDt) {
        engine.step(dt);
        player.update();
    }
    std::vector<float> hear(std::size_t frames) { return renderLeft(player, frames); }
};

TEST(SoundPlayer, APlayIsHeardFromTheStartOfTheClipAndARestartStartsAgain) {
    SoundFixture f;
    f.frame();
    EXPECT_EQ(f.player.playingVoices(), 0u);
    const std::vector<float> click = synthesizeClip("click", 0.1f, kRate);

    f.source.play();
    f.frame();
    EXPECT_EQ(f.player.playingVoices(), 1u);
    const std::vector<float> first = f.hear(1000);
    // Equal from the very first sample, so a new voice starts at its full gain without a glide.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), click.begin()));

    f.source.play();
    f.frame();
    EXPECT_EQ(f.player.playingVoices(), 1u) << "a restart replaces the sound, it does not add one";
    const std::vector<float> again = f.hear(1000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), click.begin()));

    // 1000 samples have been heard since the restart, so this frame has to continue at sample
    // 1000. A player that took a source still playing for a new play would begin at 0 again.
    f.frame();
    EXPECT_EQ(f.hear(1000), std::vector<float>(click.begin() + 1000, click.begin() + 2000))
        << "no new start without a new play";
}

TEST(SoundPlayer, StopMuteAndVolumeReachTheSound) {
    SoundFixture f;
    f.source.loop = true;
    f.source.play();
    f.frame();
    f.hear(100);
    f.source.stop();
    f.frame();
    EXPECT_EQ(f.player.playingVoices(), 0u);

    f.source.mute = true;
    f.source.play();
    f.frame();
    // A voice that started at full gain and then glided down would show up in the first samples.
    EXPECT_EQ(peak(f.hear(4800)), 0.0f) << "muted from the start: silent";

    f.source.mute = false;
    f.source.volume = 0.5f;
    f.frame();
    f.hear(4800); // the glide
    // 4800 samples are one whole turn of the loop, so the loudest sample is among them wherever
    // the window begins.
    const std::vector<float> half = f.hear(4800);
    const std::vector<float> full = synthesizeClip("click", 0.1f, kRate);
    EXPECT_NEAR(peak(half), 0.5f * peak(full), 1e-4f) << "the loop goes on at half volume";

    f.source.mute = true;
    f.frame();
    // 480 samples are 10 ms, the time the mixer test allows for a glide.
    f.hear(480);
    EXPECT_EQ(peak(f.hear(4800)), 0.0f) << "muted while playing: silent after the glide";
}

TEST(SoundPlayer, ASourceThatGoesAwayFallsSilent) {
    for (const char* how : {"destroyed", "deactivated", "disabled"}) {
        SCOPED_TRACE(how);
        SoundFixture f;
        // Looping rules out that the voice is gone merely because its clip ended.
        f.source.loop = true;
        f.source.play();
        f.frame();
        ASSERT_EQ(f.player.playingVoices(), 1u);
        if (std::string(how) == "destroyed")
            f.engine.destroy(f.object);
        else if (std::string(how) == "deactivated")
            f.object.setActive(false);
        else
            f.source.setEnabled(false);
        f.frame();
        EXPECT_EQ(f.player.playingVoices(), 0u);
    }
}

TEST(SoundPlayer, AClipShorterThanItsFrameIsHeardWholeButAStopInTheSameFrameIsKept) {
    SoundFixture f;
    f.source.play();
    // isPlaying() is already false when the player updates, so the player cannot go by that state
    // alone to notice the play.
    f.frame(0.25f); // the 0.1 s clip has run out inside this frame
    EXPECT_FALSE(f.source.isPlaying());
    EXPECT_EQ(f.player.playingVoices(), 1u);
    // A second frame with an idle source must not cut the voice that is still waiting to be heard.
    f.frame(0.25f);
    EXPECT_EQ(f.hear(4800), synthesizeClip("click", 0.1f, kRate));
    EXPECT_EQ(f.player.playingVoices(), 0u);

    // A clip of 2 s cannot run out within the frame, so a missing voice is the work of stop().
    SoundFixture g("select", 2.0f);
    g.source.play();
    g.source.stop();
    g.frame();
    EXPECT_EQ(g.player.playingVoices(), 0u);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid after setenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // The pointer is kept and not a copy, so the name has to outlive the object; the tests pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SoundPlayer, WithoutAnAudioDeviceItSaysSoOnceAndStaysSilent) {
    // Declared before the engine and the player, so the old value comes back after both are
    // destroyed.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::Engine engine;
    SoundPlayer player(engine);
    EXPECT_FALSE(player.hasDevice());
    auto& source = engine.createObject("Sound").addComponent<engine::AudioSource>();
    source.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{.name = "click", .length = 0.1f});
    // Five plays with no device give five chances to repeat the message; the count below allows
    // one.
    for (int i = 0; i < 5; ++i) {
        source.play();
        engine.step(kDt);
        player.update();
    }
    EXPECT_EQ(player.playingVoices(), 0u);
    std::size_t lines = 0;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    for (const engine::LogLine& line : engine.log().lines())
        lines += line.text.rfind("sound: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1u);
}

TEST(SoundPlayer, TheDummyDriverOpensAndClosesCleanly) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    engine::Engine engine;
    // Held by a pointer so that the player can be destroyed before the log is read; a complaint
    // made while closing the device would then be seen as well.
    auto player = std::make_unique<SoundPlayer>(engine);
    if (!player->hasDevice())
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto& source = engine.createObject("Sound").addComponent<engine::AudioSource>();
    source.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{.name = "hover", .length = 0.2f});
    // The loop keeps a voice going while both the device thread and the call below take samples
    // from it.
    source.loop = true;
    source.play();
    engine.step(kDt);
    player->update();
    // Room for 128 frames of two channels.
    std::vector<float> stereo(256);
    player->render(stereo.data(), 128); // shares the voices with the device thread, under its lock
    player.reset();
    EXPECT_TRUE(engine.log().lines().empty());
}

} // namespace
