/*
 * Lets a click on a row mark or unmark its video path in a list shared through the evening, up to
 * a fixed number, and shows or hides the row's mark to match.
 */
#include "library/selected_movie_list_item.hpp"

#include "common/evening.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>
#include <string>

namespace app {

namespace {

// The comma goes before each entry but the first, so "a" and "b" give "a,b" and an empty list
// gives an empty text.
std::string joined(const std::vector<std::string>& paths) {
    std::string text;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            text += ',';
        text += paths[i];
    }
    return text;
}

} // namespace

void SelectedMovieListItem::onStart() {
    // Each row that starts empties the shared list, so paths marked in an earlier list do not
    // carry over.
    evening(engine()).markedVideos = {};
    if (auto* button = object().getComponent<engine::ui::Button>())
        button->onClick.addListener([this] { toggleInMovieList(); });
}

void SelectedMovieListItem::toggleInMovieList() {
    engine::Log& log = engine().log();
    std::vector<std::string>& marked = evening(engine()).markedVideos;
    auto found = std::find(marked.begin(), marked.end(), path);
    if (found != marked.end()) {
        marked.erase(found);
        if (engine::Object* mark = markObject.get())
            mark->setActive(false);
        log.info("Picked list after removing " + path + ":" + joined(marked));
        return;
    }
    // Tested after the removal branch, so with five paths marked a click can still unmark one,
    // while a sixth path is ignored and its mark left alone.
    if (marked.size() >= kMaxMarked)
        return;
    marked.push_back(path);
    if (engine::Object* mark = markObject.get())
        mark->setActive(true);
    log.info("Picked list changed");
    log.info("Picked list after adding " + path + ":" + joined(marked));
}

} // namespace app
