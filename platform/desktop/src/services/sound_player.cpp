// Interface sounds through SDL audio: follows the engine's audio sources and mixes their clips.
// Limitations: clips are synthesised by name (no files are read); no positional sound. Depends on
// SDL2 and the engine.
#include "platform/desktop/sound.hpp"
#include "platform/shared/sound_sources.hpp"

#include "engine/audio.hpp"
#include "engine/engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

namespace platform::desktop {

using shared::Mixer;
using shared::synthesizeClip;

struct SoundPlayer::Impl {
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
    shared::SoundSources sources;

    Impl(engine::Engine& e, SoundOptions o) : engine(e), options(o), mixer(o.sampleRate), sources(e) {}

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

    Mixer::Clip clipFor(const std::string& name, float length) {
        auto key = std::make_pair(name, length);
        auto it = clips.find(key);
        if (it == clips.end())
            it = clips
                     .emplace(key, std::make_shared<const std::vector<float>>(
                                       synthesizeClip(name, length, options.sampleRate)))
                     .first;
        return it->second;
    }

    void update() {
        if (!active())
            return;
        shared::SoundChanges changes = sources.follow();
        if (changes.empty())
            return;
        // Clips are made before the lock, so the audio thread never waits for a synthesis.
        std::vector<Mixer::Clip> clipsToStart;
        clipsToStart.reserve(changes.starts.size());
        for (const shared::SoundChanges::Start& start : changes.starts)
            clipsToStart.push_back(clipFor(start.clipName, start.clipLength));
        Lock lock(device);
        for (std::uint64_t voice : changes.stops)
            mixer.stop(voice);
        for (std::size_t i = 0; i < changes.starts.size(); ++i) {
            const shared::SoundChanges::Start& start = changes.starts[i];
            mixer.play(start.voice, std::move(clipsToStart[i]), start.gain, start.loop);
        }
        for (const auto& [voice, gain] : changes.gains)
            mixer.setGain(voice, gain);
        for (const auto& [voice, loop] : changes.loops)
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
