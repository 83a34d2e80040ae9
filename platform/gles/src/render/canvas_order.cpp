/*
 * Turns the engine's active canvases into the list a frame draws. For each canvas it walks up the
 * parents to collect the enclosing canvases, picks a layer from the outermost one, and builds a
 * key from the path between them; sorting by key gives the draw order. The returned list is a
 * member that the next update() overwrites.
 */
#include "render/canvas_order.hpp"

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

#include <algorithm>

namespace platform::gles::render {

const std::vector<OrderedCanvas>& CanvasOrder::update(engine::Engine& engine,
                                                      const engine::Transform* camera) {
    engine::ui::activeCanvases(engine, m_active);
    // The position in the active list stands for creation order and breaks ties between equal
    // sortingOrder values.
    const auto creationIndex = [this](const engine::ui::Canvas* c) {
        return int(std::find(m_active.begin(), m_active.end(), c) - m_active.begin());
    };

    m_items.clear();
    for (engine::ui::Canvas* canvas : m_active) {
        // The chain of canvases from this one up to its root; every one of them must be drawn.
        std::array<engine::ui::Canvas*, kMaxDepth> chain{};
        int depth = 0;
        bool drawn = true;
        for (const engine::Object* o = &canvas->object(); o != nullptr && drawn; o = o->parent())
            if (auto* c = o->getComponent<engine::ui::Canvas>()) {
                // One disabled canvas on the way up hides this one, and so does nesting deeper
                // than kMaxDepth, which the fixed arrays could not hold.
                if (!c->enabled() || depth == kMaxDepth)
                    drawn = false;
                else
                    chain[std::size_t(depth++)] = c;
            }
        if (!drawn)
            continue;
        // The chain was filled from the canvas outwards, so its last entry is the root.
        engine::ui::Canvas* root = chain[std::size_t(depth - 1)];
        CanvasLayer layer = CanvasLayer::World;
        if (root->space == engine::ui::CanvasSpace::Screen)
            layer = CanvasLayer::Screen;
        else if (camera != nullptr && (&root->transform() == camera || root->transform().isChildOf(*camera)))
            layer = CanvasLayer::Overlay;

        Item item{{canvas, root, layer}, {}};
        item.key.layer = int(layer);
        item.key.depth = depth;
        for (int level = 0; level < depth; ++level) {
            // Reverses the chain: path[0] belongs to the root and the last used entry to the
            // canvas itself.
            const engine::ui::Canvas* c = chain[std::size_t(depth - 1 - level)];
            item.key.path[std::size_t(level)] = {c->sortingOrder, creationIndex(c)};
        }
        m_items.push_back(item);
    }

    // A parent's path is a prefix of its children's, so it sorts before them and after its elder siblings.
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.key.layer != b.key.layer)
            return a.key.layer < b.key.layer;
        // Say root A has path (0,0), its child (0,0),(5,2) and root B (0,1). A comes before its
        // child on depth, and the child before B on the first pair, so its sortingOrder of 5 never
        // lifts it over B.
        const int common = std::min(a.key.depth, b.key.depth);
        for (int level = 0; level < common; ++level)
            if (a.key.path[std::size_t(level)] != b.key.path[std::size_t(level)])
                return a.key.path[std::size_t(level)] < b.key.path[std::size_t(level)];
        return a.key.depth < b.key.depth;
    });
    m_ordered.clear();
    for (const Item& item : m_items)
        m_ordered.push_back(item.canvas);
    return m_ordered;
}

} // namespace platform::gles::render
