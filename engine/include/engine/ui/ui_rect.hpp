#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <array>

namespace engine::ui {

/// An axis-aligned rectangle in canvas units (pixels on the screen canvas).
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    /// Edges included.
    bool contains(const Vec2& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

/// The rectangle of an interface element, laid out in its parent's rectangle. Anchors are fractions of
/// the parent rectangle (0 left/bottom, 1 right/top); equal anchors pin a point, different anchors
/// stretch. The pivot is the fraction of this rectangle that sits at the anchored position.
///
/// Layout writes the x and y of the object's local position (z is kept); rotation and scale stay the
/// Transform's, so a scaled element grows about its pivot. A rectangle whose parent object has no
/// rectangle (a canvas root) is placed by its Transform alone. Main thread only.
class UiRect : public Component {
public:
    const Vec2& anchorMin() const { return m_anchorMin; }
    const Vec2& anchorMax() const { return m_anchorMax; }
    void setAnchors(const Vec2& min, const Vec2& max);
    /// Pins the anchors to one point of the parent (no stretch).
    void setAnchor(const Vec2& point) { setAnchors(point, point); }
    const Vec2& pivot() const { return m_pivot; }
    void setPivot(const Vec2& pivot);
    /// Offset of the pivot from the anchor reference point, in canvas units.
    const Vec2& offset() const { return m_offset; }
    void setOffset(const Vec2& position);
    /// Size beyond the stretch of the anchors; the whole size when the anchors are equal.
    const Vec2& extraSize() const { return m_extraSize; }
    void setExtraSize(const Vec2& delta);

    /// Actual size in canvas units.
    Vec2 size() const;
    /// Sets extraSize so that the actual size becomes `size` under the current anchors.
    void setSize(const Vec2& size);

    /// This rectangle in its object's local space: the pivot is at the origin.
    Rect rect() const;
    /// Corners in world space: bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> worldCorners() const;
    /// A world point projected onto this rectangle's plane, in the space of rect().
    Vec2 localPointOf(const Vec3& world) const;
    /// The parent object's rectangle, or null.
    UiRect* parentRect() const;

    /// Writes this rectangle's placement into the Transform and lays out every child rectangle again.
    /// The setters call it; call it by hand after reparenting.
    void layout();

protected:
    void onAttached() override { layout(); }

private:
    Vec2 m_anchorMin{0.5f};
    Vec2 m_anchorMax{0.5f};
    Vec2 m_pivot{0.5f};
    Vec2 m_offset{0.0f};
    Vec2 m_extraSize{100.0f};
};

} // namespace engine::ui
