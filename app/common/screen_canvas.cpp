/*
 * Searches the active canvases for a root one in screen space and returns its rectangle's size.
 */
#include "common/screen_canvas.hpp"

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"

namespace app {

std::optional<engine::Vec2> screenCanvasSize(engine::Engine& engine) {
    // The first match wins; a canvas without a UiRect is passed over.
    for (engine::ui::Canvas* canvas : engine::ui::activeCanvases(engine))
        if (canvas->isRoot() && canvas->space == engine::ui::CanvasSpace::Screen)
            if (const auto* rect = canvas->object().getComponent<engine::ui::UiRect>())
                return rect->rect().size();
    return std::nullopt;
}

} // namespace app
