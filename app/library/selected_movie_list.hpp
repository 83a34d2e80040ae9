#pragma once

#include "common/picked_videos_def.hpp"
#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

namespace engine {
class Object;
}
namespace platform {
class MediaGallery;
}

namespace app {

/// A list of picked videos with thumbnails and file names, one row per path, in which up to five rows can be marked
/// (SelectedMovieListItem). Rows are added by generateMovieList; nothing else fills the list.
class SelectedMovieList : public engine::Behaviour {
public:
    /// The row template: a raw image (the thumbnail, on it or under it), a text label for the file name
    /// (elided in the middle when long; optional) and a SelectedMovieListItem on its root. Keep it inactive in the scene; each copy is shown.
    engine::Ref<engine::Object> itemTemplate;
    /// Parent of the rows; each copy keeps the template's local placement under it.
    engine::Ref<engine::Object> content;
    /// loading indicator, hidden once the last row of a call has been made.
    engine::Ref<engine::Object> loading;
    /// Thumbnail service; set by the scene, outlives it.
    platform::MediaGallery* gallery = nullptr;

    /// Adds one row per path, in order, after the rows already there. An empty list adds none and
    /// leaves loading shown.
    void generateMovieList(const std::vector<std::string>& videos);
};

/// Shows the current picks: removes the rows of an earlier call, shows the loading label, calls
/// generateMovieList with the evening's videoPaths (no rows when none) and lays the rows out in a
/// grid. Call it whenever videoPaths has been replaced.
void listPickedVideos(SelectedMovieList& list, const scenes::PickedVideosDef& def = {});

} // namespace app
