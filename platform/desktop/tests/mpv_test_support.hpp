#pragma once

// What the mpv player tests share: a GL ES context on SDL's offscreen driver, test videos made by
// ffmpeg once per run in a temporary folder, an engine driven in wall-clock time (mpv plays on the
// wall clock), and a WAV reader with a tone detector for the audio checks.

#include "platform/desktop/mpv_video.hpp"
#include "platform/desktop/process.hpp"
#include "platform/gles/gl.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mpv_test {

namespace fs = std::filesystem;

/// One GL ES 3.0 context for the whole run, made on first use and made current again by each get(),
/// since other tests in the program make and drop contexts of their own.
class GlContext {
public:
    static GlContext& get() {
        static GlContext context;
        if (context.m_ready && SDL_GL_MakeCurrent(context.m_window, context.m_context) != 0) {
            context.m_ready = false;
            context.m_error = std::string("make current: ") + SDL_GetError();
        }
        return context;
    }
    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }

private:
    GlContext() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            m_error = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        m_window = SDL_CreateWindow("mpv test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window == nullptr) {
            m_error = std::string("window: ") + SDL_GetError();
            return;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr) {
            m_error = std::string("GL ES 3.0 context: ") + SDL_GetError();
            return;
        }
        const char* missing = nullptr;
        if (!platform::gles::loadGl(resolve, &missing)) {
            m_error = std::string("GL entry point missing: ") + (missing ? missing : "?");
            return;
        }
        m_ready = true;
    }
    ~GlContext() {
        if (m_context != nullptr)
            SDL_GL_DeleteContext(m_context);
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
    }

public:
    static void* resolve(const char* name) { return SDL_GL_GetProcAddress(name); }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_ready = false;
    std::string m_error;
};

/// Test videos, made once per run. testsrc2 pictures at 320x240 and 30 fps with a red band along the
/// top and a blue one along the bottom, so that orientation shows.
struct Media {
    fs::path dir;
    /// 2 s, VP8, two Opus tracks: 440 Hz "eng" and 880 Hz "fre".
    std::string film;
    std::string noAudio;
    /// Opus only.
    std::string noVideo;
    /// The film's first 3000 bytes: headers and no frame.
    std::string headerOnly;
    /// The film cut after about a third: plays what is there.
    std::string cutShort;
    /// Plain text with a video's name.
    std::string textAsVideo;
    std::string missing;
    /// Why the media could not be made; empty when they were.
    std::string error;

    static const Media& get() {
        static Media media = make();
        return media;
    }

    ~Media() {
        std::error_code ignored;
        if (!dir.empty())
            fs::remove_all(dir, ignored);
    }

private:
    static bool ffmpeg(std::vector<std::string> args, std::string& error) {
        std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        argv.insert(argv.end(), args.begin(), args.end());
        const platform::desktop::ProcessResult result = platform::desktop::Process::run(argv);
        if (!result.succeeded())
            error = result.ran() ? "ffmpeg failed: " + result.err : "ffmpeg: " + result.error;
        return result.succeeded();
    }

    static Media make() {
        Media m;
        m.dir = fs::temp_directory_path() / ("matinee-mpv-test-" + std::to_string(::getpid()));
        fs::create_directories(m.dir);
        m.film = (m.dir / "film.webm").string();
        m.noAudio = (m.dir / "silent film.webm").string();
        m.noVideo = (m.dir / "radio.webm").string();
        m.headerOnly = (m.dir / "header only.webm").string();
        m.cutShort = (m.dir / "cut short.webm").string();
        m.textAsVideo = (m.dir / "notes.mp4").string();
        m.missing = (m.dir / "nowhere.webm").string();
        const std::string picture = "testsrc2=s=320x240:r=30:d=2,"
                                    "drawbox=x=0:y=0:w=320:h=24:color=red:t=fill,"
                                    "drawbox=x=0:y=216:w=320:h=24:color=blue:t=fill";
        const std::vector<std::string> vp8 = {"-c:v",      "libvpx", "-deadline", "realtime",
                                              "-cpu-used", "8",      "-b:v",      "800k"};
        std::vector<std::string> film = {
            "-f",   "lavfi", "-i",   picture,
            "-f",   "lavfi", "-i",   "sine=frequency=440:duration=2:sample_rate=48000",
            "-f",   "lavfi", "-i",   "sine=frequency=880:duration=2:sample_rate=48000",
            "-map", "0:v",   "-map", "1:a",
            "-map", "2:a"};
        film.insert(film.end(), vp8.begin(), vp8.end());
        film.insert(film.end(), {"-c:a", "libopus", "-b:a", "64k", "-metadata:s:a:0", "language=eng",
                                 "-metadata:s:a:1", "language=fre", m.film});
        std::vector<std::string> silent = {"-f", "lavfi", "-i", picture};
        silent.insert(silent.end(), vp8.begin(), vp8.end());
        silent.push_back(m.noAudio);
        const std::vector<std::string> radio = {"-f",   "lavfi",   "-i",     "sine=frequency=440:duration=2",
                                                "-c:a", "libopus", m.noVideo};
        if (!ffmpeg(film, m.error) || !ffmpeg(silent, m.error) || !ffmpeg(radio, m.error))
            return m;
        std::ifstream in(m.film, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(m.headerOnly, std::ios::binary).write(bytes.data(), 3000);
        std::ofstream(m.cutShort, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 3));
        std::ofstream(m.textAsVideo) << "These are notes, not a film.\n";
        return m;
    }
};

/// An engine with one object holding an mpv player, stepped at 60 frames a second of wall time.
struct PlayerRig {
    explicit PlayerRig(platform::desktop::MpvSettings settings = quietSettings(), bool active = true)
        : players(std::move(settings)), screen(engine.createObject({.name = "Screen", .active = active})),
          player(dynamic_cast<platform::desktop::MpvVideoPlayer&>(players.addVideoPlayer(screen))) {}

    static platform::desktop::MpvSettings quietSettings() {
        return {.resolveGl = GlContext::resolve, .audioOutput = "null"};
    }

    /// One engine frame, after a 60th of a second of wall time; then the players the engine did not
    /// tick draw, as the program has them do.
    void step() {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        engine.step(1.0f / 60.0f);
        players.drawInactive();
    }
    /// Steps until `done` holds or `seconds` of wall time have gone; says whether it holds. The limit
    /// only keeps a broken player from hanging the run, so it is generous: a loaded machine plays
    /// slower than real time.
    bool stepUntil(const std::function<bool()>& done, double seconds = 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            step();
        }
        return true;
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    bool prepare(const std::string& path) {
        player.setSource(path);
        player.prepare();
        return stepUntil([&] { return player.isPrepared() || !player.error().empty(); }) &&
               player.isPrepared();
    }
    bool settled() {
        return stepUntil([&] { return !player.seeking(); });
    }

    engine::Engine engine;
    platform::desktop::MpvVideoPlayers players;
    engine::Object& screen;
    platform::desktop::MpvVideoPlayer& player;
};

/// The output texture's pixels, RGBA rows from the bottom, read through a framebuffer of our own.
inline std::vector<std::uint8_t> readTexture(const engine::Texture& texture) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(texture.width * texture.height * 4));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gpuTexture, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

/// Mono samples from a WAV file (the first channel), 16-bit integer or 32-bit float.
struct Wav {
    int rate = 0;
    std::vector<float> samples;

    static std::optional<Wav> read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u16 = [&](std::size_t at) {
            return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
        };
        auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(&bytes[8], "WAVE", 4) != 0)
            return std::nullopt;
        Wav wav;
        int channels = 0, bits = 0, format = 0;
        for (std::size_t at = 12; at + 8 <= bytes.size();) {
            const std::uint32_t size = u32(at + 4);
            const std::size_t body = at + 8;
            if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
                format = u16(body);
                channels = u16(body + 2);
                wav.rate = static_cast<int>(u32(body + 4));
                bits = u16(body + 14);
                if (format == 0xFFFE && body + 26 <= bytes.size())
                    format = u16(body + 24); // the sub-format's first two bytes
            } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels > 0) {
                // A writer that died before fixing the header leaves the size unset: read to the end.
                const std::size_t end =
                    std::min<std::size_t>(bytes.size(), size == 0 ? bytes.size() : body + size);
                const std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
                for (std::size_t s = body; s + frame <= end; s += frame) {
                    if (format == 3 && bits == 32) {
                        float v;
                        std::memcpy(&v, &bytes[s], 4);
                        wav.samples.push_back(v);
                    } else if (format == 1 && bits == 16) {
                        wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(s))) /
                                              32768.0f);
                    } else {
                        return std::nullopt;
                    }
                }
                return wav;
            }
            at = body + size + (size & 1);
        }
        return std::nullopt;
    }

    /// Samples from `from` to `to` seconds.
    std::vector<float> span(double from, double to) const {
        const auto begin = std::min(samples.size(), static_cast<std::size_t>(from * rate));
        const auto end = std::min(samples.size(), static_cast<std::size_t>(to * rate));
        return {samples.begin() + static_cast<std::ptrdiff_t>(begin),
                samples.begin() + static_cast<std::ptrdiff_t>(end)};
    }
};

/// Power of `frequency` in `samples` (Goertzel), normalised by the number of samples.
inline double tonePower(const std::vector<float>& samples, int rate, double frequency) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return samples.empty() ? 0.0 : power / (static_cast<double>(samples.size()) * samples.size());
}

inline double rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float x : samples)
        sum += static_cast<double>(x) * x;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace mpv_test
