#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "theatre/resume_table.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
class KeyValueStore;
} // namespace engine
namespace platform {
class VideoPlayer;
}

namespace app {

/// Remembers in the store where the screen's film was left, under kResumeStoreKey: when it stops
/// playing (paused, ended, hidden by a panel or by leaving), every kWriteInterval seconds while it
/// plays, when another film takes its place, when the scene goes, and whenever remember() is called
/// (the way home, the app closing). Only a film that has played since it was opened is written, so
/// that one waiting for the viewer's choice never overwrites where it was left. A film left in its
/// last kFinishedShare of its length, or before kLeastSeconds, is forgotten: there is nothing to
/// resume. Each write is one read and one write of the store's value, never a save to disk; the
/// backends save the store as they do for every key. Main thread only.
class ResumeMemory : public engine::Behaviour {
public:
    static constexpr double kWriteInterval = 10.0;
    static constexpr double kFinishedShare = 0.98;
    static constexpr double kLeastSeconds = 5.0;

    engine::Ref<platform::VideoPlayer> videoPlayer;

    /// Writes where the film is now, if it has played since it was opened.
    void remember();

    /// The position to remember of a film left at `seconds` of `lengthSeconds`, in milliseconds; none
    /// when it is as good as finished or barely begun, or its length is unknown.
    static std::optional<std::int64_t> positionToKeep(double seconds, double lengthSeconds);

protected:
    void onFrame() override;
    void onDestroy() override;

private:
    // Takes in the player's state; a new source writes the film it replaced first.
    void follow();
    void write();

    std::string m_source;
    FilmIdentity m_film;
    // Whether the film has played since it was opened, and where and how long it was last seen.
    bool m_played = false;
    bool m_playing = false;
    double m_seconds = 0.0;
    double m_length = 0.0;
    double m_sinceWrite = 0.0;
};

/// Where `film` was left, in milliseconds, as `store` remembers it; none when it does not (or its
/// value is damaged).
std::optional<std::int64_t> rememberedPosition(const engine::KeyValueStore& store, const FilmIdentity& film);

/// Writes where every film on a screen of `engine` is now; the app calls it before it saves the store
/// on its way out.
void rememberFilmPositions(engine::Engine& engine);

} // namespace app
