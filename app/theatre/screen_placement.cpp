#include "theatre/screen_placement.hpp"

#include "theatre/environment_control.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Steps compare against their limits with this much slack, so that a value stored and read back, or
// clamped to a limit, does not count as beyond it.
constexpr float kSlack = 1e-3f;
// A free screen recentred on the gaze keeps within these heights, degrees: much higher or lower and
// it is the tilt that the viewer wants.
constexpr float kLowestLook = -40.0f;
constexpr float kHighestLook = 60.0f;

float yawOf(engine::Vec3 direction) {
    return std::atan2(direction.x, direction.z);
}

engine::Vec3 clampedLook(engine::Vec3 gaze) {
    const engine::Vec3 d = glm::normalize(gaze);
    const float pitch = std::clamp(glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))), kLowestLook,
                                   kHighestLook);
    const float yaw = yawOf(d);
    const float across = std::cos(glm::radians(pitch));
    return {std::sin(yaw) * across, std::sin(glm::radians(pitch)), std::cos(yaw) * across};
}

} // namespace

void ScreenPlacement::onStart() {
    if (engine::Object* s = screen.get()) {
        const engine::Transform& t = s->transform();
        m_builtCentre = t.position();
        m_builtRotation = t.rotation();
        m_builtScale = t.localScale();
        if (const auto* frame = s->getComponent<engine::MeshRenderer>(); frame != nullptr && frame->mesh) {
            const engine::Vec3 size = frame->mesh->bounds().size();
            m_builtFrame = {size.x, size.y};
        }
    }
    if (roomFrame.x <= 0.0f || roomFrame.y <= 0.0f)
        roomFrame = m_builtFrame;
    const engine::KeyValueStore& store = engine().store();
    const float tilt = store.getFloat("view.tilt", 0.0f);
    m_tilt = std::isfinite(tilt)
                 ? std::clamp(int(std::lround(std::clamp(tilt, 0.0f, float(kMostTilt)) / float(kTiltStep))) * kTiltStep,
                              0, kMostTilt)
                 : 0;
    if (freeScreen) {
        m_width = store.getFloat(key("width"), m_builtFrame.x);
        m_distance = store.getFloat(key("distance"), 0.0f);
        m_distance = std::isfinite(m_distance) ? std::clamp(m_distance, 0.0f, kFarthest) : 0.0f;
        if (m_distance > 0.0f && m_distance < kNearest)
            m_distance = kNearest;
    } else {
        const float most = std::min(roomFrame.x / std::max(m_builtFrame.x, kSlack),
                                    roomFrame.y / std::max(m_builtFrame.y, kSlack));
        const float stored = store.getFloat(key("scale"), 1.0f);
        m_scale = std::clamp(std::isfinite(stored) ? stored : 1.0f, kSmallestScale, std::max(most, kSmallestScale));
    }
    m_dirty = true;
    apply();
}

void ScreenPlacement::onFrame() {
    const EnvironmentControl* c = control.get();
    engine::Object* seat = c ? c->seatSelected.get() : nullptr;
    if (seat != m_placedFor.get() || eye() != m_placedAt)
        m_dirty = true;
    if (m_dirty)
        apply();
}

std::string ScreenPlacement::key(const char* name) const {
    return "view." + engine().activeSceneName() + ".screen." + name;
}

engine::Vec3 ScreenPlacement::eye() const {
    if (const engine::Object* turn = viewTurn.get())
        return turn->transform().position();
    return transform().position();
}

float ScreenPlacement::degreesFor(float width, float distance) const {
    if (distance <= 0.0f)
        return 180.0f;
    // A curved screen is bent about the eye: its width is an arc of the circle the eye is the
    // middle of.
    const float half = width / (2.0f * distance);
    return glm::degrees(2.0f * (bend ? std::asin(std::min(half, 1.0f)) : std::atan(half)));
}

float ScreenPlacement::widthFor(float degrees, float distance) const {
    const float half = glm::radians(degrees) * 0.5f;
    return 2.0f * distance * (bend ? std::sin(half) : std::tan(half));
}

float ScreenPlacement::distance() const {
    if (freeScreen && m_distance > 0.0f)
        return m_distance;
    return glm::length(m_builtCentre - eye());
}

float ScreenPlacement::scale() const {
    if (freeScreen)
        return m_builtFrame.x > 0.0f ? m_width / m_builtFrame.x : 1.0f;
    return m_scale;
}

float ScreenPlacement::widthDegrees() const {
    return degreesFor(m_builtFrame.x * scale(), distance());
}

bool ScreenPlacement::canGrow() const {
    if (freeScreen)
        return widthDegrees() < kWidestDegrees - kSlack;
    const engine::Vec2 grown = m_builtFrame * (m_scale * kSizeStep);
    // A step that would not fit is refused rather than cut short: the room's frame is as large as
    // the screen may be, and one step short of it is as good as a step into it.
    return grown.x <= roomFrame.x + kSlack && grown.y <= roomFrame.y + kSlack;
}

bool ScreenPlacement::canShrink() const {
    if (freeScreen)
        return widthDegrees() > kNarrowestDegrees + kSlack;
    return m_scale > kSmallestScale + kSlack;
}

bool ScreenPlacement::canComeNearer() const {
    return freeScreen && distance() > kNearest + kSlack;
}

bool ScreenPlacement::canGoFarther() const {
    return freeScreen && distance() < kFarthest - kSlack;
}

bool ScreenPlacement::larger() {
    if (!canGrow())
        return false;
    if (freeScreen)
        m_width = std::min(m_width * kSizeStep, widthFor(kWidestDegrees, distance()));
    else
        m_scale *= kSizeStep;
    remember();
    return true;
}

bool ScreenPlacement::smaller() {
    if (!canShrink())
        return false;
    if (freeScreen)
        m_width = std::max(m_width / kSizeStep, widthFor(kNarrowestDegrees, distance()));
    else
        m_scale = std::max(m_scale / kSizeStep, kSmallestScale);
    remember();
    return true;
}

bool ScreenPlacement::nearer() {
    if (!canComeNearer())
        return false;
    m_distance = std::max(distance() / kDistanceStep, kNearest);
    // Nearer keeps the screen's size until it would fill more of the view than is comfortable.
    m_width = std::min(m_width, widthFor(kWidestDegrees, m_distance));
    remember();
    return true;
}

bool ScreenPlacement::farther() {
    if (!canGoFarther())
        return false;
    m_distance = std::min(distance() * kDistanceStep, kFarthest);
    m_width = std::max(m_width, widthFor(kNarrowestDegrees, m_distance));
    remember();
    return true;
}

bool ScreenPlacement::tiltUp() {
    if (m_tilt >= kMostTilt)
        return false;
    m_tilt += kTiltStep;
    remember();
    return true;
}

bool ScreenPlacement::tiltDown() {
    if (m_tilt <= 0)
        return false;
    m_tilt -= kTiltStep;
    remember();
    return true;
}

void ScreenPlacement::recentre(engine::Vec3 gaze) {
    if (glm::length(gaze) < kSlack)
        return;
    if (freeScreen) {
        m_direction = clampedLook(gaze);
    } else {
        // The gaze's heading in the rig's frame; the view turns by as much the other way, so that
        // the screen comes to where the viewer looks.
        const engine::Vec3 local = glm::inverse(transform().rotation()) * gaze;
        m_turn -= yawOf(local);
    }
    m_dirty = true;
}

void ScreenPlacement::remember() {
    engine::KeyValueStore& store = engine().store();
    store.setFloat("view.tilt", float(m_tilt));
    if (freeScreen) {
        store.setFloat(key("width"), m_width);
        if (m_distance > 0.0f)
            store.setFloat(key("distance"), m_distance);
    } else {
        store.setFloat(key("scale"), m_scale);
    }
    m_dirty = true;
}

void ScreenPlacement::apply() {
    m_dirty = false;
    const EnvironmentControl* c = control.get();
    engine::Object* seat = c ? c->seatSelected.get() : nullptr;
    m_placedFor = seat ? seat->ref() : engine::Ref<engine::Object>();
    m_placedAt = eye();
    if (engine::Object* turn = viewTurn.get())
        turn->transform().setLocalRotation(glm::angleAxis(m_turn, engine::kUp) *
                                           glm::angleAxis(glm::radians(float(m_tilt)), engine::kRight));
    engine::Object* s = screen.get();
    if (s == nullptr)
        return;
    engine::Transform& t = s->transform();
    if (!freeScreen) {
        t.setLocalScale(m_builtScale * m_scale);
        return;
    }
    if (seat == nullptr) {
        // Choosing a seat: the screen as the theatre stands it.
        t.setPositionAndRotation(m_builtCentre, m_builtRotation);
        t.setLocalScale(m_builtScale);
        if (controls)
            controls->transform().setLocalRotation(engine::identityRotation());
        return;
    }
    const engine::Vec3 from = eye();
    const engine::Vec3 home = glm::normalize(m_builtCentre - from);
    if (glm::length(m_direction) < kSlack)
        m_direction = home;
    if (m_distance <= 0.0f)
        m_distance = std::max(glm::length(m_builtCentre - from), kNearest);
    // A stored width from another build, or a store written by hand, still keeps to the limits.
    if (!std::isfinite(m_width))
        m_width = m_builtFrame.x;
    m_width = std::clamp(m_width, widthFor(kNarrowestDegrees, m_distance), widthFor(kWidestDegrees, m_distance));
    const float size = scale();
    t.setPositionAndRotation(from + m_direction * m_distance, glm::quatLookAtLH(m_direction, engine::kUp));
    t.setLocalScale(m_builtScale * size);
    if (bend)
        bend(m_distance / size);
    // The bar and the panels stay below and beside the screen, wherever it turned to.
    if (controls) {
        const engine::Quat rig = transform().rotation();
        const float turn = yawOf(glm::inverse(rig) * m_direction) - yawOf(glm::inverse(rig) * home);
        controls->transform().setLocalRotation(glm::angleAxis(turn, engine::kUp));
    }
}

} // namespace app
