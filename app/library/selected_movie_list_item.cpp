#include "library/selected_movie_list_item.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"

#include <algorithm>
#include <string>

namespace app {

namespace {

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
    selectedVideosList = {};
    if (auto* button = object().getComponent<engine::ui::Button>())
        button->onClick.addListener([this] { toggleInMovieList(); });
}

void SelectedMovieListItem::toggleInMovieList() {
    engine::Log& log = engine().log();
    auto found = std::find(selectedVideosList.begin(), selectedVideosList.end(), path);
    if (found != selectedVideosList.end()) {
        selectedVideosList.erase(found);
        if (engine::Object* mark = seletedObj.get())
            mark->setActive(false);
        log.info("Picked list after removing " + path + ":" + joined(selectedVideosList));
        return;
    }
    if (selectedVideosList.size() >= kMaxMarked)
        return;
    selectedVideosList.push_back(path);
    if (engine::Object* mark = seletedObj.get())
        mark->setActive(true);
    log.info("Picked list changed");
    log.info("Picked list after adding " + path + ":" + joined(selectedVideosList));
}

} // namespace app
