/*
 * Toggles a video path in the shared favourites and saves the list as text in the store. onCreate
 * loads the list, a click changes and saves it through toggleFavList, and onFrame tints the image
 * from whatever the list then holds. Markers keep no favourite flag of their own, so they all
 * follow the one list.
 */
#include "library/video_select.hpp"

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "library/display_text.hpp"
#include "library/favourites_codec.hpp"

#include <algorithm>

namespace app {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& path) {
    return std::find(list.begin(), list.end(), path) != list.end();
}

// A missing object or label is skipped, so a marker can do without either text.
void showText(const engine::Ref<engine::Object>& holder, const std::string& text, Elide where) {
    if (engine::Object* object = holder.get())
        if (auto* label = object->getComponent<engine::ui::TextLabel>())
            showName(*label, text, where);
}

} // namespace

void VideoSelect::onCreate() {
    // Replaces the list for all markers, not just this one. toggleFavList saves after each change,
    // so the reload brings back what was last toggled.
    evening(engine()).favourites = decodeFavourites(engine().store().getString(kStoreKey, ""));
}

void VideoSelect::onStart() {
    showText(videoName, filename, Elide::Middle);
    showText(videopath, filepath.value_or(""), Elide::Start);
    if (auto* button = object().getComponent<engine::ui::Button>()) {
        // A clone's button arrives with the original's listener, which would toggle the original's path.
        if (m_listener != 0)
            button->onClick.removeListener(m_listener);
        m_listener = button->onClick.addListener([self = engine::Ref<VideoSelect>(this)] {
            if (VideoSelect* marker = self.get(); marker != nullptr && marker->filepath)
                marker->toggleFavList(*marker->filepath);
        });
    }
    if (!filepath)
        engine().destroy(object());
}

void VideoSelect::onFrame() {
    // Looked up afresh each frame, so a change made by another marker for the same path shows here
    // too. A marker without a path gets normalColour.
    if (auto* image = object().getComponent<engine::ui::Image>())
        image->colour =
            filepath && contains(evening(engine()).favourites, *filepath) ? favColour : normalColour;
}

void VideoSelect::onDestroy() {
    if (auto* button = object().getComponent<engine::ui::Button>(); button != nullptr && m_listener != 0)
        button->onClick.removeListener(m_listener);
    m_listener = 0;
}

void VideoSelect::toggleFavList(const std::string& path) {
    std::vector<std::string>& favourites = evening(engine()).favourites;
    // Removal is tried before the capacity test, so a full list can still shrink: with 12
    // favourites, a click on one of them removes it, while a thirteenth path is only logged as
    // refused.
    if (auto it = std::find(favourites.begin(), favourites.end(), path); it != favourites.end())
        favourites.erase(it);
    else if (favourites.size() >= kCapacity)
        engine().log().info("Cannot add to the favourites: the list is full");
    else
        favourites.push_back(path);
    // Reached from all three branches; after a refusal it writes the list as it stood.
    engine().store().setString(kStoreKey, encodeFavourites(favourites));
}

} // namespace app
