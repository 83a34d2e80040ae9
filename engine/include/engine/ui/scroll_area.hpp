#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"

#include <cstddef>

namespace engine {
class Object;
}

namespace engine::ui {

class UiRect;

/// Scrolls its content up and down inside its own rectangle, the viewport, under a dragging pointer, as
/// a phone's list does. Once the pointer has moved dragThreshold units up or down from where it was
/// pressed, the content follows it and the drag takes the gesture: the control the press began on
/// gets no click. The content stays between its top at the viewport's top (offset 0, where it rests)
/// and its bottom at the viewport's bottom. Content that fits does not scroll and leaves its taps
/// alone. Let go while moving, the content glides on and slows down; a press stops it, and that press
/// clicks nothing. Put a ClipRect beside it so that what scrolls out is neither drawn nor touched.
///
/// The content's extent is the box of its active children's rectangles, found again at each drag,
/// and whenever its number of children changes. Main thread only.
class ScrollArea : public Behaviour,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    ScrollArea() = default;
    ScrollArea(const ScrollArea& other)
        : Behaviour(other), content(other.content), indicator(other.indicator),
          dragThreshold(other.dragThreshold), glideDecay(other.glideDecay) {}

    /// The element that scrolls; a child of this object with a UiRect.
    Ref<Object> content;
    /// Optional: an element of this object, anchored and pivoted at its top, shown only while the
    /// content overflows: its height is the share of the content in view, and it moves down the
    /// viewport as the content scrolls.
    Ref<Object> indicator;
    /// Canvas units of vertical movement before a press becomes a scroll.
    float dragThreshold = 24.0f;
    /// The share of its speed a gliding content keeps after one second; 0 stops it on release.
    float glideDecay = 0.135f;

    /// Canvas units the content has moved up from where it rests; 0 shows its top.
    float scrollOffset() const { return m_offset; }
    /// The largest offset: how far the content reaches below the viewport; 0 when it fits.
    float maxScrollOffset() const { return m_maxOffset; }
    /// Moves the content, clamped to [0, maxScrollOffset()]; stops a glide.
    void setScrollOffset(float offset);
    /// Canvas units per second the content glides at, up positive; 0 at rest or under a finger.
    float glideSpeed() const { return m_velocity; }
    /// Measures the content again and clamps the offset to it.
    void refresh();

    void onPointerDown(PointerEvent& event) override;
    void onBeginDrag(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;
    void onEndDrag(PointerEvent& event) override;

protected:
    void onStart() override { refresh(); }
    void onFrame() override;

private:
    UiRect* viewport() const;
    UiRect* contentRect() const;
    // The pointer's position in the viewport's own space, when it meets the viewport's plane.
    bool pointInViewport(const PointerEvent& event, const Vec2& screenPosition, Vec2& point) const;
    void place();
    void moveTo(float offset);

    Vec2 m_rest{0.0f};
    bool m_hasRest = false;
    float m_offset = 0.0f;
    float m_maxOffset = 0.0f;
    std::size_t m_children = 0;
    bool m_tracking = false;
    bool m_scrolling = false;
    float m_pressY = 0.0f;
    float m_pressOffset = 0.0f;
    // The finger's speed while it scrolls, then the glide's.
    float m_velocity = 0.0f;
    float m_sampleOffset = 0.0f;
    float m_sampleTime = 0.0f;
};

} // namespace engine::ui
