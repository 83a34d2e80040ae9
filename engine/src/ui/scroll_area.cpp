/*
 * Scrolls a content rectangle vertically inside a viewport by dragging, with a glide after release
 * and an optional position indicator. refresh() measures how far the rows reach below the viewport
 * and sets m_maxOffset; moveTo() clamps m_offset to that range and place() writes it to the
 * content and the indicator. A drag runs from onBeginDrag() through onDrag() to onEndDrag(), which
 * leaves a velocity that onFrame() plays out.
 */
#include "engine/ui/scroll_area.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

// Shorter than this the indicator would be hard to see on a very long list.
constexpr float kMinIndicatorShare = 0.08f;
// A glide slower than this (canvas units a second) has stopped.
constexpr float kRestSpeed = 20.0f;
// A finger that rested this long before lifting lets go without a glide.
constexpr float kStillSeconds = 0.1f;

} // namespace

UiRect* ScrollArea::viewport() const {
    return object().getComponent<UiRect>();
}

UiRect* ScrollArea::contentRect() const {
    const Object* c = content.get();
    return c != nullptr ? c->getComponent<UiRect>() : nullptr;
}

void ScrollArea::refresh() {
    UiRect* view = viewport();
    UiRect* rect = contentRect();
    if (view == nullptr || rect == nullptr) {
        m_maxOffset = 0.0f;
        return;
    }
    // Taken once, before place() may move the content; a later reading would include the scroll
    // offset and make the content drift.
    if (!m_hasRest) {
        m_rest = rect->offset();
        m_hasRest = true;
    }
    m_children = rect->transform().children().size();
    const Mat4 toView = view->transform().worldToLocal();
    float bottom = std::numeric_limits<float>::infinity();
    for (const Transform* child : rect->transform().children()) {
        const Object& row = child->object();
        // Hidden rows and rows being destroyed must not add to the scroll range.
        if (!row.isActiveInTree() || row.destroyed())
            continue;
        if (const auto* childRect = row.getComponent<UiRect>())
            for (const Vec3& corner : childRect->worldCorners())
                bottom = std::min(bottom, Vec3(toView * glm::vec4(corner, 1.0f)).y);
    }
    // Measured where the content is now; at rest it sits m_offset lower.
    const float restingBottom = bottom - m_offset;
    // With the viewport's lower edge at -300 and the lowest row ending at -500, the range is 200.
    // With no rows the bottom is still infinite and the range is 0.
    m_maxOffset = std::isfinite(restingBottom) ? std::max(0.0f, view->rect().min.y - restingBottom) : 0.0f;
    // Applies the new limit to the current offset, in case the list has become shorter.
    moveTo(m_offset);
}

void ScrollArea::setScrollOffset(float offset) {
    m_velocity = 0.0f;
    moveTo(offset);
}

// Leaves the velocity alone, as the glide and the drag both move through here; setScrollOffset()
// is the variant that stops it.
void ScrollArea::moveTo(float offset) {
    m_offset = std::clamp(offset, 0.0f, m_maxOffset);
    place();
}

void ScrollArea::place() {
    if (UiRect* rect = contentRect(); rect != nullptr && m_hasRest) {
        const Vec2 at = m_rest + Vec2(0.0f, m_offset);
        if (rect->offset() != at)
            rect->setOffset(at);
    }
    Object* bar = indicator.get();
    UiRect* view = viewport();
    if (bar == nullptr || view == nullptr)
        return;
    const bool overflows = m_maxOffset > 0.0f;
    if (bar->isActive() != overflows)
        bar->setActive(overflows);
    auto* barRect = bar->getComponent<UiRect>();
    // Returning here also keeps the division by m_maxOffset below away from zero.
    if (!overflows || barRect == nullptr)
        return;
    const float height = view->size().y;
    // The visible part of the whole: height 300 with a range of 200 gives 0.6, a bar 180 high with
    // 120 of travel, so full scroll puts it at -120.
    const float share = std::max(kMinIndicatorShare, height / (height + m_maxOffset));
    const float travel = height * (1.0f - share);
    barRect->setSize({barRect->size().x, height * share});
    barRect->setOffset({barRect->offset().x, -travel * (m_offset / m_maxOffset)});
}

void ScrollArea::onFrame() {
    // Rows come and go when the list is filled again.
    const UiRect* rect = contentRect();
    // Notices only a change in the number of rows; after resizing or swapping rows, call
    // refresh().
    if (rect != nullptr && rect->transform().children().size() != m_children)
        refresh();
    if (m_tracking || m_velocity == 0.0f)
        return;
    const float dt = engine().deltaTime();
    // Compared after the move: an unchanged offset means that the clamp stopped it.
    const float before = m_offset;
    moveTo(m_offset + m_velocity * dt);
    // glideDecay is the share of speed left after one second, so 0.1 keeps a tenth whatever the
    // frame rate.
    m_velocity *= std::pow(std::clamp(glideDecay, 0.0f, 1.0f), dt);
    // At either end the glide stops dead.
    if (std::abs(m_velocity) < kRestSpeed || (m_offset == before && dt > 0.0f))
        m_velocity = 0.0f;
}

void ScrollArea::onPointerDown(PointerEvent& event) {
    // A touch on a gliding list only stops it.
    if (m_velocity != 0.0f)
        event.eligibleForClick = false;
    m_velocity = 0.0f;
}

bool ScrollArea::pointInViewport(const PointerEvent& event, const Vec2& screenPosition,
                                 Vec2& point) const {
    const EventSystem* system = event.eventSystem.get();
    const UiRect* view = viewport();
    if (system == nullptr || view == nullptr)
        return false;
    const auto at = system->pointOnRect(*view, screenPosition);
    if (!at)
        return false;
    point = *at;
    return true;
}

void ScrollArea::onBeginDrag(PointerEvent& event) {
    // Comes before m_pressOffset is recorded, since it may clamp m_offset to a new range.
    refresh();
    m_scrolling = false;
    // Measured from where the finger went down, so the distance covered before the drag was
    // recognised counts too.
    const Vec2 pressed =
        event.pressHit.isValid() ? event.pressHit.screenPosition : event.screenPosition;
    Vec2 point{0.0f};
    m_tracking = pointInViewport(event, pressed, point);
    m_pressY = point.y;
    m_pressOffset = m_offset;
    m_velocity = 0.0f;
    m_sampleOffset = m_offset;
    m_sampleTime = engine().time();
}

void ScrollArea::onDrag(PointerEvent& event) {
    if (!m_tracking)
        onBeginDrag(event);
    Vec2 point{0.0f};
    if (!m_tracking || !pointInViewport(event, event.screenPosition, point))
        return;
    const float moved = point.y - m_pressY;
    if (!m_scrolling) {
        // Below the threshold the touch may still become a click. Once past it, m_scrolling keeps
        // the test from running again, even if the finger comes back.
        if (m_maxOffset <= 0.0f || std::abs(moved) < dragThreshold)
            return;
        m_scrolling = true;
    }
    event.eligibleForClick = false;
    // Finger up, content up: the row under the finger stays under it.
    moveTo(m_pressOffset + moved);
    const float now = engine().time();
    // Several moves can share one frame time; skipping them avoids dividing by zero, and their
    // movement goes into the next sample.
    if (now > m_sampleTime) {
        // Uses the clamped offset, so pulling beyond an end adds no speed. The first sample is
        // taken whole; after 100, a sample of 300 gives 200.
        const float speed = (m_offset - m_sampleOffset) / (now - m_sampleTime);
        // Smoothed, so that one uneven frame does not decide the glide.
        m_velocity = m_velocity == 0.0f ? speed : 0.5f * (m_velocity + speed);
        m_sampleOffset = m_offset;
        m_sampleTime = now;
    }
}

void ScrollArea::onEndDrag(PointerEvent&) {
    // Also drops the glide when the drag never passed the threshold or glideDecay allows none.
    if (!m_scrolling || engine().time() - m_sampleTime > kStillSeconds || glideDecay <= 0.0f)
        m_velocity = 0.0f;
    m_tracking = false;
    m_scrolling = false;
}

} // namespace engine::ui
