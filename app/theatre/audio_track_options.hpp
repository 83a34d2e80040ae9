#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <string>

namespace engine::ui {
class Dropdown;
}
namespace platform {
class VideoPlayer;
}

namespace app {

/// Keeps the audio drop-down's options to the film's own tracks: once the player has prepared a
/// source, option i is track i, named by its title, else its language, else "Track N" (i + 1); a film
/// without sound (or one that cannot play) gets the one entry `noAudioText`, not to be chosen. While a
/// source is not known yet the list stays as it was and cannot be opened. The chosen track stays
/// chosen when the list is replaced, track 0 for a film with fewer tracks; for every film after the
/// first, the drop-down's value-changed event then fires, so that the track-change binding makes that
/// track the only audible one of the new film.
/// Put it beside AudioManager, after it, on an object that stays active. Main thread only.
class AudioTrackOptions : public engine::Behaviour {
public:
    engine::Ref<platform::VideoPlayer> videoPlayer;
    engine::Ref<engine::ui::Dropdown> tracksDropDown;
    std::string noAudioText = "No audio";

protected:
    void onFrame() override;

private:
    void fill(int tracks);

    bool m_watching = false;
    std::string m_source;
    bool m_known = false;
    bool m_filledBefore = false;
};

} // namespace app
