/*
 * Sizes and places rectangles relative to those of their parent objects. Sizes are worked out on
 * demand: size() climbs the parents at each call. Positions are stored in the transforms, so each
 * setter ends in layout(), which places this rectangle and then goes down to its children.
 */
#include "engine/ui/ui_rect.hpp"

#include "engine/object.hpp"
#include "geometry.hpp"

namespace engine::ui {

void UiRect::setAnchors(const Vec2& min, const Vec2& max) {
    m_anchorMin = min;
    m_anchorMax = max;
    layout();
}
void UiRect::setPivot(const Vec2& pivot) {
    m_pivot = pivot;
    layout();
}
void UiRect::setOffset(const Vec2& position) {
    m_offset = position;
    layout();
}
void UiRect::setExtraSize(const Vec2& delta) {
    m_extraSize = delta;
    layout();
}

// Only the direct parent counts: an object without a UiRect in between ends the chain, and size()
// then takes the parent size as zero.
UiRect* UiRect::parentRect() const {
    const Object* owner = ownerOrNull();
    if (owner == nullptr)
        return nullptr;
    const Object* parent = owner->parent();
    return parent ? parent->getComponent<UiRect>() : nullptr;
}

Vec2 UiRect::size() const {
    const UiRect* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2(0.0f);
    // Anchors 0 and 1 in a parent 100 wide, with an extra size of -20, give 80. Equal anchors
    // leave just the extra size.
    return (m_anchorMax - m_anchorMin) * parentSize + m_extraSize;
}

void UiRect::setSize(const Vec2& size) {
    const UiRect* parent = parentRect();
    const Vec2 parentSize = parent ? parent->size() : Vec2(0.0f);
    setExtraSize(size - (m_anchorMax - m_anchorMin) * parentSize);
}

// The pivot is the local origin: a width of 100 with pivot 0.25 spans -25 to 75.
Rect UiRect::rect() const {
    const Vec2 s = size();
    Rect r;
    r.min = -m_pivot * s;
    r.max = r.min + s;
    return r;
}

std::array<Vec3, 4> UiRect::worldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.min.x, r.min.y, 0.0f}), t.transformPoint({r.min.x, r.max.y, 0.0f}),
            t.transformPoint({r.max.x, r.max.y, 0.0f}), t.transformPoint({r.max.x, r.min.y, 0.0f})};
}

Vec2 UiRect::localPointOf(const Vec3& world) const {
    return detail::planeCoordinates(transform().localToWorld(), world).value_or(Vec2(0.0f));
}

void UiRect::layout() {
    Object* owner = ownerOrNull();
    if (owner == nullptr)
        return;
    if (const UiRect* parent = parentRect()) {
        const Rect p = parent->rect();
        const Vec2 reference = p.min + glm::mix(m_anchorMin, m_anchorMax, m_pivot) * p.size();
        const Vec2 position = reference + m_offset;
        const Vec3& local = owner->transform().localPosition();
        if (local.x != position.x || local.y != position.y)
            owner->transform().setLocalPosition({position.x, position.y, local.z});
    }
    // Children are visited even if this position stayed the same, as a new size or pivot moves
    // them too.
    for (Transform* child : owner->transform().children())
        if (auto* rect = child->object().getComponent<UiRect>())
            rect->layout();
}

} // namespace engine::ui
