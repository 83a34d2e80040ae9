#pragma once

#include "engine/ref.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Object;
} // namespace engine

namespace app {

/// The picks and choices of one evening, which the screens hand on to each other: what the storage
/// screen picked, the film and the favourites the library chose, the rows marked in the picked list,
/// the control under the gaze and the seat in the theatre. One per engine (its context, made on first
/// use) and gone with it, so two engines in one process share nothing; no scene change clears it.
/// "None" (nothing picked yet) stays distinct from an empty pick.
struct Evening {
    /// Absolute paths of the picked videos, in the gallery picker's order; none before the first pick.
    std::optional<std::vector<std::string>> videoPaths;
    /// Absolute paths of the picked subtitle files; none when none were ever picked.
    std::optional<std::vector<std::string>> subPaths;
    /// The chosen video's path; none until a tile is chosen.
    std::optional<std::string> videoPath;

    /// The favourite paths in the order they were added; reloaded from the store whenever a
    /// favourite marker is created.
    std::vector<std::string> favourites;
    /// The path the library's preview plays; nothing assigns it.
    std::optional<std::string> previewVideo;
    /// The paths marked in the picked-videos list, in marking order; emptied by every row when it
    /// starts.
    std::vector<std::string> markedVideos;

    /// The object carrying the control under the gaze's dwell, or none; weak, so it reads as none
    /// once its scene is replaced.
    engine::Ref<engine::Object> objectInFocus;
    /// The chosen seat of the current theatre, or none; weak like the focus.
    engine::Ref<engine::Object> seatSelected;
};

/// The evening of `engine`'s run.
Evening& evening(engine::Engine& engine);

} // namespace app
