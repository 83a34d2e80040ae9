/*
 * Binds one tile to one entry of the evening's picked videos and looks that entry up again at each
 * use, so the tile keeps no path of its own. Creation discards a tile without a video; the start
 * hooks up the button, records the rest and grown sizes, and fills in picture and title. The frame
 * step then turns focus changes into scale sequences between those two sizes, so they have to be
 * recorded first. A click writes the choice into the shared evening state before it loads the next
 * scene or drives the current screen's player.
 */
#include "library/video_tile.hpp"

#include "common/evening.hpp"
#include "common/scene_names.hpp"
#include "controls/toggle_switch.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "library/display_text.hpp"
#include "library/focus_growth.hpp"
#include "platform/pickers.hpp"
#include "platform/video_player.hpp"

#include <string>

namespace app {

namespace {

// Cuts after the last slash: "/films/trip.mp4" gives "trip.mp4". A path without a slash comes back
// whole, and one ending in a slash gives an empty name.
std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Null when no picked video has this tile's index; a negative index has none either.
const std::string* VideoTile::pickedPath() const {
    const auto& paths = evening(engine()).videoPaths;
    if (!paths || index < 0 || static_cast<std::size_t>(index) >= paths->size())
        return nullptr;
    // Points into the evening's own list, so use it at once: changing that list can leave the
    // pointer dangling.
    return &(*paths)[static_cast<std::size_t>(index)];
}

void VideoTile::onCreate() {
    if (pickedPath() == nullptr)
        engine().destroy(object());
}

void VideoTile::onStart() {
    if (auto* button = object().getComponent<engine::ui::Button>()) {
        // A clone's button arrives with the original's listener, which would choose the original.
        if (m_listener != 0)
            button->onClick.removeListener(m_listener);
        // The id is kept so that a later start and onDestroy can remove exactly this listener.
        m_listener = button->onClick.addListener([self = engine::Ref<VideoTile>(this)] {
            if (VideoTile* tile = self.get())
                tile->onClick();
        });
    }

    originalSize = transform().localScale();
    animSize = originalSize * animScale;

    const std::string* path = pickedPath();
    if (path == nullptr)
        return;
    m_image = object().getComponent<engine::ui::RawImage>();
    if (m_image && gallery != nullptr)
        m_image->texture = gallery->videoThumbnail(*path, -1, -1.0, true);
    if (movieTitle)
        showName(*movieTitle, fileName(*path), Elide::Middle);
}

void VideoTile::onFrame() {
    switch (focusChange(object(), originalSize, animSize)) {
    case FocusChange::Grow:
        startSequence(scaleAnimation(object().ref(), animate, true));
        break;
    case FocusChange::Return:
        // With animate at 0.5, growing takes 0.5 s and returning 0.25 s.
        startSequence(scaleAnimation(object().ref(), animate * 0.5f, false));
        break;
    case FocusChange::None:
        break;
    }
}

void VideoTile::onDestroy() {
    if (auto* button = object().getComponent<engine::ui::Button>(); button != nullptr && m_listener != 0)
        button->onClick.removeListener(m_listener);
    m_listener = 0;
}

engine::Sequence VideoTile::scaleAnimation(engine::Ref<engine::Object> objectToScale, float time,
                                              bool sizeConstraint) {
    engine().log().info("Scale animation");
    return scaleOverTime(std::move(objectToScale), sizeConstraint ? animSize : originalSize, time);
}

void VideoTile::onClick() {
    // The picks cannot change while this screen is up; the check keeps a stray call harmless.
    const std::string* path = pickedPath();
    if (path == nullptr)
        return;
    // A reference, so the assignment changes the evening itself and the choice is in place before
    // the scene load.
    std::optional<std::string>& chosen = evening(engine()).videoPath;
    chosen = *path;
    if (!theatreScene) {
        engine().load(scenes::kTheatreSelection);
        return;
    }
    engine().log().info("Chosen video: " + *chosen);
    if (engine::Object* holder = videoplayer.get())
        if (auto* player = holder->getComponent<platform::VideoPlayer>())
            player->setSource(*chosen);
    if (ToggleSwitch* toggle = movieSelectionToggle.get())
        toggle->toggled = false;
    if (ToggleSwitch* toggle = theatreSelectionToggle.get())
        toggle->toggled = false;
}

} // namespace app
