// Interface sounds through SDL audio: follows the engine's audio sources and mixes their clips.
// Limitations: clips are synthesised by name (no files are read); no positional sound. Depends on
// SDL2 and the engine.
#include "platform/desktop/sound.hpp"

#include "engine/audio.hpp"
#include "engine/engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace platform::desktop {

namespace {

float gainOf(const engine::AudioSource& source) {
    return source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
}

} // namespace

struct SoundPlayer::Impl {
    struct Tracked {
        engine::Ref<engine::AudioSource> ref;
        std::uint64_t playCount = 0;
        std::uint64_t voice = 0; // 0: none
        // Started by a source that had already run out within its frame: it plays to its end.
        bool freeRunning = false;
        float gain = 1.0f;
        bool loop = false;
        std::uint64_t seenAt = 0;
    };

    struct Start {
        std::uint64_t voice;
        Mixer::Clip clip;
        float gain;
        bool loop;
    };
    // Holds the audio thread off the mixer for a handoff; a no-op without a device.
    class Lock {
    public:
        explicit Lock(SDL_AudioDeviceID device) : m_device(device) {
            if (m_device != 0)
                SDL_LockAudioDevice(m_device);
        }
        ~Lock() {
            if (m_device != 0)
                SDL_UnlockAudioDevice(m_device);
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SDL_AudioDeviceID m_device;
    };

    engine::Engine& engine;
    SoundOptions options;
    Mixer mixer;
    SDL_AudioDeviceID device = 0;
    bool audioInitialised = false;
    bool offline = false;
    // Every clip made stays here for the player's life, so the audio thread never frees one.
    std::map<std::pair<std::string, float>, Mixer::Clip> clips;
    std::unordered_map<const engine::AudioSource*, Tracked> tracked;
    std::uint64_t nextVoice = 1;
    std::uint64_t pass = 0;

    Impl(engine::Engine& e, SoundOptions o) : engine(e), options(o), mixer(o.sampleRate) {}

    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<Impl*>(user);
        self->mixer.render(reinterpret_cast<float*>(stream),
                           static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
    }

    void open() {
        if (!options.openDevice) {
            offline = true;
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine.log().info(std::string("sound: no audio (") + SDL_GetError() + "); staying silent");
            return;
        }
        audioInitialised = true;
        SDL_AudioSpec want{};
        want.freq = options.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &Impl::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware wants behind the callback.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            engine.log().info(std::string("sound: no audio device (") + SDL_GetError() + "); staying silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioInitialised = false;
            return;
        }
        SDL_PauseAudioDevice(device, 0);
    }

    void close() {
        if (device != 0)
            SDL_CloseAudioDevice(device);
        device = 0;
        if (audioInitialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised = false;
    }

    bool active() const { return device != 0 || offline; }

    Mixer::Clip clipFor(const engine::AudioClip& clip) {
        auto key = std::make_pair(clip.name, clip.length);
        auto it = clips.find(key);
        if (it == clips.end())
            it = clips
                     .emplace(key, std::make_shared<const std::vector<float>>(
                                       synthesizeClip(clip.name, clip.length, options.sampleRate)))
                     .first;
        return it->second;
    }

    void update() {
        if (!active())
            return;
        ++pass;
        const float frameStep = engine.deltaTime();
        // Clips are made before the lock, so the audio thread never waits for a synthesis.
        std::vector<Start> starts;
        std::vector<std::uint64_t> stops;
        std::vector<std::pair<std::uint64_t, float>> gains;
        std::vector<std::pair<std::uint64_t, bool>> loops;
        auto stopVoice = [&](Tracked& entry) {
            if (entry.voice != 0)
                stops.push_back(entry.voice);
            entry.voice = 0;
        };

        for (engine::AudioSource* source : engine.findAll<engine::AudioSource>()) {
            if (!source->isLive())
                continue;
            auto [it, added] = tracked.try_emplace(source);
            Tracked& entry = it->second;
            if (entry.ref.get() != source) {
                // New, or a new source where a destroyed one lived.
                stopVoice(entry);
                entry = Tracked{};
                entry.ref = source;
            }
            entry.seenAt = pass;

            const bool started = source->playCount() != entry.playCount;
            entry.playCount = source->playCount();
            const float gain = gainOf(*source);
            if (started && source->clip) {
                // Stopped already, yet started this frame: either the clip was shorter than the frame
                // and ran out, which is heard whole, or the code stopped it on purpose.
                const bool ranOut = !source->isPlaying() && source->clip->length <= frameStep;
                stopVoice(entry);
                if (source->isPlaying() || ranOut) {
                    entry.voice = nextVoice++;
                    entry.freeRunning = ranOut;
                    entry.gain = gain;
                    entry.loop = source->loop;
                    starts.push_back({entry.voice, clipFor(*source->clip), gain, source->loop});
                }
                continue;
            }
            if (entry.voice == 0)
                continue;
            if (!source->isPlaying() && !entry.freeRunning) {
                stopVoice(entry);
                continue;
            }
            if (gain != entry.gain)
                gains.emplace_back(entry.voice, entry.gain = gain);
            if (source->loop != entry.loop)
                loops.emplace_back(entry.voice, entry.loop = source->loop);
        }
        for (auto it = tracked.begin(); it != tracked.end();) {
            if (it->second.seenAt == pass) {
                ++it;
                continue;
            }
            stopVoice(it->second);
            it = tracked.erase(it);
        }

        if (starts.empty() && stops.empty() && gains.empty() && loops.empty())
            return;
        Lock lock(device);
        for (std::uint64_t voice : stops)
            mixer.stop(voice);
        for (Start& start : starts)
            mixer.play(start.voice, std::move(start.clip), start.gain, start.loop);
        for (const auto& [voice, gain] : gains)
            mixer.setGain(voice, gain);
        for (const auto& [voice, loop] : loops)
            mixer.setLoop(voice, loop);
    }
};

SoundPlayer::SoundPlayer(engine::Engine& engine, SoundOptions options)
    : m_impl(std::make_unique<Impl>(engine, options)) {
    m_impl->open();
}

SoundPlayer::~SoundPlayer() {
    m_impl->close();
}

void SoundPlayer::update() {
    m_impl->update();
}

bool SoundPlayer::hasDevice() const {
    return m_impl->device != 0;
}

void SoundPlayer::render(float* out, std::size_t frames) {
    Impl::Lock lock(m_impl->device);
    m_impl->mixer.render(out, frames);
}

std::size_t SoundPlayer::playingVoices() const {
    Impl::Lock lock(m_impl->device);
    return m_impl->mixer.voiceCount();
}

} // namespace platform::desktop
