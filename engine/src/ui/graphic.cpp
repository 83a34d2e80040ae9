#include "engine/ui/graphic.hpp"

#include "engine/object.hpp"
#include "engine/ui/canvas.hpp"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponent<RectTransform>() : nullptr;
}

std::array<Vec3, 4> Graphic::worldCorners() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->worldCorners() : std::array<Vec3, 4>{};
}

Canvas* Graphic::canvas() const {
    const Object* owner = ownerOrNull();
    return owner ? owner->getComponentInParent<Canvas>() : nullptr;
}

} // namespace engine::ui
