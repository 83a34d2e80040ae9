#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/ref.hpp"

#include <string>
#include <vector>

namespace engine {
class Object;
}
namespace engine::ui {
class TextLabel;
}

namespace app {

/// Pages a row of tiles that does not fit on its screen: `pageSize` tiles show at a time, the rest are
/// inactive, and a previous and a next control (buttons, chosen by a gaze dwell like any tile) turn the
/// pages. The pages stop at both ends rather than wrap: a control that leads nowhere is hidden, so a
/// viewer sees where the list begins and ends, and a gaze held on a control never comes round to
/// where it started. Its object is the tiles' parent. Main thread only.
class TilePager : public engine::Behaviour {
public:
    /// Every tile, in order; tile i is on page i / pageSize.
    std::vector<engine::Ref<engine::Object>> tiles;
    /// Tiles on a page; at least 1.
    int pageSize = 1;
    /// The controls; their buttons turn the page once the pager has started.
    engine::Ref<engine::Object> previous;
    engine::Ref<engine::Object> next;
    /// "Page 2 of 3", hidden while there is one page only.
    engine::Ref<engine::ui::TextLabel> pageLabel;

    /// The page shown, from 0.
    int page() const { return m_page; }
    /// Pages of `tiles`; 1 for none.
    int pageCount() const;
    /// Shows page `index` (clamped to the pages there are) and hides the others' tiles.
    void showPage(int index);
    void nextPage() { showPage(m_page + 1); }
    void previousPage() { showPage(m_page - 1); }

    /// What pageLabel says on page `index` (from 0) of `count`.
    static std::string pageText(int index, int count);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    int m_page = 0;
    engine::ListenerId m_previousListener = 0;
    engine::ListenerId m_nextListener = 0;
};

} // namespace app
