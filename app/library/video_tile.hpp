#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

#include <string>

namespace engine {
class Object;
}
namespace engine::ui {
class RawImage;
class TextLabel;
} // namespace engine::ui
namespace platform {
class MediaGallery;
}

namespace app {

class ToggleSwitch;

/// A video tile: shows element `index` of the evening's videoPaths (its thumbnail on the raw image and
/// its file name on `movieTitle`) and grows while it is the evening's objectInFocus. Choosing it makes
/// that path the chosen video (videoPath): on the selection screen it loads "TheatreSelection", inside a
/// theatre (`theatreScene`) it switches the screen's player and closes both panels. A tile whose index
/// has no picked video destroys its object when it is created. Its object carries a button and a raw
/// m_image. Main thread only.
class VideoTile : public engine::Behaviour {
public:
    /// Which picked video the tile shows, from 0.
    int index = 0;
    /// Label for the video's file name.
    engine::Ref<engine::ui::TextLabel> movieTitle;
    /// Local scale at start (the rest size); written when the tile starts.
    engine::Vec3 originalSize{1.0f};
    /// originalSize times animScale; written when the tile starts.
    engine::Vec3 animSize{1.0f};
    /// Growth factor.
    float animScale = 1.1f;
    /// Seconds to grow; the return takes half.
    float animate = 0.5f;
    /// Inside a theatre: the object carrying the screen's video player.
    engine::Ref<engine::Object> videoplayer;
    /// True for the tiles of a theatre's video gallery.
    bool theatreScene = false;
    /// Inside a theatre: the switches of the video gallery and of the theatre panel.
    engine::Ref<ToggleSwitch> movieSelectionToggle;
    engine::Ref<ToggleSwitch> theatreSelectionToggle;

    /// The thumbnail service; set by the scene builder. Without it the tile shows no picture.
    platform::MediaGallery* gallery = nullptr;

    /// Chooses the tile's video; the tile's button calls it on a click.
    void onClick();
    /// Scales `objectToScale` to animSize (`sizeConstraint` true) or back to originalSize over `time`
    /// seconds, one step per frame.
    engine::Sequence scaleAnimation(engine::Ref<engine::Object> objectToScale, float time,
                                    bool sizeConstraint);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    const std::string* pickedPath() const;

    engine::Ref<engine::ui::RawImage> m_image;
    engine::ListenerId m_listener = 0;
};

} // namespace app
