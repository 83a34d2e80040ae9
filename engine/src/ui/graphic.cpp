/*
 * Finds a graphic's rectangle and canvas through its owning object on each call, with nothing
 * cached, and answers null or default corners when they are absent.
 */
#include "engine/ui/graphic.hpp"

#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ui {

UiRect* Graphic::uiRect() const {
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponent<UiRect>() : nullptr;
}

std::array<Vec3, 4> Graphic::worldCorners() const {
    const UiRect* rt = uiRect();
    return rt ? rt->worldCorners() : std::array<Vec3, 4>{};
}

Canvas* Graphic::canvas() const {
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponentInParent<Canvas>() : nullptr;
}

} // namespace engine::ui
