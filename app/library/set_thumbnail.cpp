/*
 * Presents one of the picked videos as a tile with a thumbnail and title, and makes it the chosen
 * video on a click. The tile's index selects its path from the static videoPaths, and a tile whose
 * index has no path is destroyed on creation. A click stores the path in the static videoPath,
 * then either loads the theatre selection scene or hands the path to a player in the current
 * scene. Independently of that, onFrame starts size changes from the two scales that onStart
 * records.
 */
#include "library/set_thumbnail.hpp"

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "flow/storage_scenemanager.hpp"
#include "gaze/my_custom_toggle.hpp"
#include "library/display_text.hpp"
#include "library/focus_growth.hpp"
#include "platform/pickers.hpp"
#include "platform/video_player.hpp"
#include "scenes/scene_names.hpp"

#include <string>

namespace app {

namespace {

std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Null when no picked video has this tile's index; a negative index has none either.
const std::string* setThumbnail::pickedPath() const {
    // The sign is tested before the cast to an unsigned type. With three picked videos, indices 0
    // to 2 give a path and 3 gives null.
    const auto& paths = StorageScenemanager::videoPaths;
    if (!paths || index < 0 || static_cast<std::size_t>(index) >= paths->size())
        return nullptr;
    // The pointer leads into the shared vector and holds only until that vector is changed or
    // replaced, so callers ask again each time and do not keep it.
    return &(*paths)[static_cast<std::size_t>(index)];
}

void setThumbnail::onCreate() {
    if (pickedPath() == nullptr)
        engine().destroy(object());
}

void setThumbnail::onStart() {
    if (auto* button = object().getComponent<engine::ui::Button>()) {
        // A clone's button arrives with the original's listener, which would choose the original.
        if (m_listener != 0)
            button->onClick.removeListener(m_listener);
        // A Ref is captured so that a click after the tile's end finds null and is dropped.
        m_listener = button->onClick.addListener([self = engine::Ref<setThumbnail>(this)] {
            if (setThumbnail* tile = self.get())
                tile->onClick();
        });
    }

    // Must run before the first focus check in onFrame, which measures the current scale against
    // these two sizes.
    orignialSize = transform().localScale();
    animSize = orignialSize * animScale;

    const std::string* path = pickedPath();
    // onCreate has already asked for such a tile to be destroyed; if it still starts, there is no
    // path to read below.
    if (path == nullptr)
        return;
    image = object().getComponent<engine::ui::RawImage>();
    if (image && gallery != nullptr)
        image->texture = gallery->videoThumbnail(*path, -1, -1.0, true);
    if (movieTitle)
        showName(*movieTitle, fileName(*path), Elide::Middle);
}

void setThumbnail::onFrame() {
    switch (focusChange(object(), orignialSize, animSize)) {
    case FocusChange::Grow:
        // The scale leaves the rest size as the sequence proceeds, and focusChange reports None
        // between the two sizes, so later frames do not start a second one.
        startSequence(ScaleAnimation(object().ref(), animtie, true));
        break;
    case FocusChange::Return:
        startSequence(ScaleAnimation(object().ref(), animtie * 0.5f, false));
        break;
    case FocusChange::None:
        break;
    }
}

void setThumbnail::onDestroy() {
    if (auto* button = object().getComponent<engine::ui::Button>(); button != nullptr && m_listener != 0)
        button->onClick.removeListener(m_listener);
    m_listener = 0;
}

engine::Sequence setThumbnail::ScaleAnimation(engine::Ref<engine::Object> objectToScale, float time,
                                              bool sizeConstraint) {
    engine().log().info("Scale animation");
    // The target size is picked here, when the sequence is made; the starting size is read by
    // scaleOverTime at its first step.
    return scaleOverTime(std::move(objectToScale), sizeConstraint ? animSize : orignialSize, time);
}

void setThumbnail::onClick() {
    // The picks cannot change while this screen is up; the check keeps a stray call harmless.
    const std::string* path = pickedPath();
    if (path == nullptr)
        return;
    // Stored ahead of the branch, so the choice is on record whether a scene is loaded or the
    // player here takes it.
    StorageScenemanager::videoPath = *path;
    if (!theatreScene) {
        engine().load(scenes::kTheatreSelection);
        return;
    }
    engine().log().info("CLICKED " + *StorageScenemanager::videoPath);
    // The holder and its player are both optional; without them the choice is still stored and the
    // toggles are still switched off.
    if (engine::Object* holder = videoplayer.get())
        if (auto* player = holder->getComponent<platform::VideoPlayer>())
            player->setSource(*StorageScenemanager::videoPath);
    if (MyCustomToggle* toggle = movieSelectionToggle.get())
        toggle->toggled = false;
    if (MyCustomToggle* toggle = theatreSelectionToggle.get())
        toggle->toggled = false;
}

} // namespace app
