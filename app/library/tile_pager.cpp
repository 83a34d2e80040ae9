/*
 * Shows one page of tiles at a time by switching their objects active or inactive. Both controls
 * and onStart go through showPage, which clamps the index and then brings the tiles, the controls
 * and the label into line with it. The page count is worked out from the tiles on each call, so
 * after a change to `tiles` or `pageSize` another showPage is needed to refresh what is visible.
 */
#include "library/tile_pager.hpp"

#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_label.hpp"

#include <algorithm>

namespace app {

namespace {

engine::ui::Button* buttonOf(const engine::Ref<engine::Object>& holder) {
    engine::Object* object = holder.get();
    return object != nullptr ? object->getComponent<engine::ui::Button>() : nullptr;
}

// Calls setActive only on a real change, so showing the same page again does not switch objects
// that are already right.
void setShown(const engine::Ref<engine::Object>& holder, bool shown) {
    if (engine::Object* object = holder.get(); object != nullptr && object->isActive() != shown)
        object->setActive(shown);
}

} // namespace

// Division rounded up: 7 tiles at 3 a page give (7 + 2) / 3 = 3 pages. No tiles give 0, raised to
// 1 so that the clamp in showPage has a valid range, and a pageSize below 1 counts as 1.
int TilePager::pageCount() const {
    const int size = std::max(1, pageSize);
    const int count = static_cast<int>(tiles.size());
    return std::max(1, (count + size - 1) / size);
}

std::string TilePager::pageText(int index, int count) {
    return "Page " + std::to_string(index + 1) + " of " + std::to_string(count);
}

void TilePager::showPage(int index) {
    const int count = pageCount();
    // nextPage and previousPage pass m_page plus or minus 1 unchecked; this clamp is what stops
    // them at the ends.
    m_page = std::clamp(index, 0, count - 1);
    const int size = std::max(1, pageSize);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        setShown(tiles[i], static_cast<int>(i) / size == m_page);
    setShown(previous, m_page > 0);
    setShown(next, m_page + 1 < count);
    if (engine::ui::TextLabel* label = pageLabel.get()) {
        label->text = pageText(m_page, count);
        setShown(label->object().ref(), count > 1);
    }
}

void TilePager::onStart() {
    // `listener` is a reference to the member for that control, so the new id is kept for
    // onDestroy. An id already there is removed first, which keeps one click from turning two
    // pages.
    const auto hook = [this](const engine::Ref<engine::Object>& control, engine::ListenerId& listener,
                             void (TilePager::*turn)()) {
        engine::ui::Button* button = buttonOf(control);
        if (button == nullptr)
            return;
        if (listener != 0)
            button->onClick.removeListener(listener);
        listener = button->onClick.addListener([self = engine::Ref<TilePager>(this), turn] {
            if (TilePager* pager = self.get())
                (pager->*turn)();
        });
    };
    hook(previous, m_previousListener, &TilePager::previousPage);
    hook(next, m_nextListener, &TilePager::nextPage);
    // Applies the starting page, 0 unless showPage was called earlier, so surplus tiles are hidden
    // from the start.
    showPage(m_page);
}

void TilePager::onDestroy() {
    if (engine::ui::Button* button = buttonOf(previous); button != nullptr && m_previousListener != 0)
        button->onClick.removeListener(m_previousListener);
    if (engine::ui::Button* button = buttonOf(next); button != nullptr && m_nextListener != 0)
        button->onClick.removeListener(m_nextListener);
    m_previousListener = m_nextListener = 0;
}

} // namespace app
