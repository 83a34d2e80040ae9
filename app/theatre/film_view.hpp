#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "platform/film_layout.hpp"

namespace app {

/// How the theatre shows the film on this picture's object: its stereo layout and projection, found
/// from the file (its metadata, then its name), corrected by the viewer and remembered per file.
/// Main thread only.
class FilmView : public engine::Component {
public:
    /// Shows the film in `layout` from the next frame, and remembers it as the viewer's choice for
    /// this file.
    void setLayout(platform::FilmLayout layout);
    platform::FilmLayout layout() const { return m_layout; }

    /// Turns a 180 or 360 degree film so that its front faces `forward` (a world direction, the
    /// viewer's gaze); a flat film is left as it is.
    void recentre(engine::Vec3 forward);

private:
    platform::FilmLayout m_layout{};
};

} // namespace app
