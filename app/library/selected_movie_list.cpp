/*
 * Fills a scrollable or fixed parent with one copy of a template row per video path and arranges
 * the copies in a grid. listPickedVideos is the outer step: it clears the earlier rows, has
 * generateMovieList clone and fill new ones, and then places them. The helpers above those two
 * search a row's object tree for its image and label, and carry the template's mark reference over
 * to the same spot in each copy.
 */
#include "library/selected_movie_list.hpp"

#include "common/evening.hpp"
#include "library/display_text.hpp"
#include "library/selected_movie_list_item.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/pickers.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace app {

namespace {

// Searches depth first with the root itself first, so an image on the row wins over one on a
// descendant, and an earlier child's branch wins over a later one's.
engine::ui::RawImage* findRawImage(engine::Object& root) {
    if (auto* image = root.getComponent<engine::ui::RawImage>())
        return image;
    for (engine::Transform* child : root.transform().children())
        if (auto* image = findRawImage(child->object()))
            return image;
    return nullptr;
}

engine::ui::TextLabel* findTextLabel(engine::Object& root) {
    if (auto* label = root.getComponent<engine::ui::TextLabel>())
        return label;
    for (engine::Transform* child : root.transform().children())
        if (auto* label = findTextLabel(child->object()))
            return label;
    return nullptr;
}

// "/a/b/clip.mp4" gives "clip.mp4"; a path without a slash comes back whole, and one ending in a
// slash gives an empty name.
std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Child indices from `root` down to `target`; none when `target` is not `root` or under it.
std::optional<std::vector<std::size_t>> pathBelow(const engine::Object& root, const engine::Object& target) {
    // The walk goes upwards, so the indices gather deepest first: for child 2 of the root's child
    // 0 the path is {2, 0} until the reverse makes it {0, 2}. A target that is the root itself
    // gives an empty path, which follow resolves to the copy's own root.
    std::vector<std::size_t> path;
    const engine::Transform* at = &target.transform();
    while (at != &root.transform()) {
        const engine::Transform* parent = at->parent();
        // Past the topmost parent without meeting `root`: the target lies outside this tree and
        // has no counterpart in a copy.
        if (parent == nullptr)
            return std::nullopt;
        const auto& siblings = parent->children();
        path.push_back(
            static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
        at = parent;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

engine::Object* follow(engine::Object& root, const std::vector<std::size_t>& path) {
    engine::Transform* at = &root.transform();
    for (std::size_t index : path) {
        // Guards against a copy whose children do not match the template's; the mark is then null
        // and not some unrelated object.
        if (index >= at->children().size())
            return nullptr;
        at = at->children()[index];
    }
    return &at->object();
}

} // namespace

void SelectedMovieList::generateMovieList(const std::vector<std::string>& videos) {
    engine::Object* rowTemplate = itemTemplate.get();
    if (rowTemplate == nullptr)
        return;
    const auto* templateItem = rowTemplate->getComponent<SelectedMovieListItem>();
    for (std::size_t i = 0; i < videos.size(); ++i) {
        engine::Object& row = engine().clone(*rowTemplate, content.get());
        auto* item = row.getComponent<SelectedMovieListItem>();
        // A copy's fields still point into the template; the mark must be the copy's own, or every
        // row would show and hide the template's.
        if (item != nullptr && templateItem != nullptr && templateItem->markObject)
            if (auto path = pathBelow(*rowTemplate, *templateItem->markObject))
                item->markObject = follow(row, *path);
        if (auto* thumbnail = findRawImage(row); thumbnail != nullptr && gallery != nullptr)
            thumbnail->texture = gallery->videoThumbnail(videos[i], -1, -1.0, true);
        if (auto* name = findTextLabel(row))
            showName(*name, fileName(videos[i]), Elide::Middle);
        if (item != nullptr)
            item->path = videos[i];
        // The row is shown after its path, thumbnail and name are set, so it does not appear half
        // filled.
        row.setActive(true);
        if (i + 1 == videos.size())
            if (engine::Object* indicator = loading.get())
                indicator->setActive(false);
    }
}

void listPickedVideos(SelectedMovieList& list, const scenes::PickedVideosDef& def) {
    engine::Object* content = list.content.get();
    if (content == nullptr)
        return;
    engine::Engine& engine = list.engine();
    // This is a copy of the child list, so the loop does not depend on what destroying a row does
    // to the list itself.
    const std::vector<engine::Transform*> earlier = content->transform().children();
    for (engine::Transform* row : earlier)
        if (!row->object().destroyed())
            engine.destroy(row->object());
    if (engine::Object* loading = list.loading.get())
        loading->setActive(true);

    list.generateMovieList(evening(engine).videoPaths.value_or(std::vector<std::string>{}));

    // A column count of zero or less becomes 1, which keeps the remainder and division below from
    // dividing by zero.
    const int columns = def.columns > 0 ? def.columns : 1;
    int index = 0;
    for (engine::Transform* row : content->transform().children()) {
        // A row destroyed above can still be among the children; counting it would push the new
        // rows further along the grid.
        if (row->object().destroyed())
            continue;
        if (auto* rect = row->object().getComponent<engine::ui::UiRect>())
            rect->setOffset({float(index % columns) * (def.rowSize.x + def.gap.x),
                             -float(index / columns) * (def.rowSize.y + def.gap.y)});
        ++index;
    }
}

} // namespace app
