// The desktop's head pose: the mouse pointer's ray, or locked mouse-look. Depends on glm.
#include "platform/desktop/input_mapper.hpp"

#include "engine/look.hpp"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

void HeadPose::setView(int width, int height, bool stereo) {
    m_width = width;
    m_height = height;
    m_stereo = stereo;
}

void HeadPose::setFieldOfView(float verticalDegrees) {
    if (verticalDegrees > 0.0f && verticalDegrees < 180.0f)
        m_fieldOfView = verticalDegrees;
}

void HeadPose::setHome(float yaw, float pitch) {
    m_home = {yaw, std::clamp(pitch, -kMaxPitch, kMaxPitch)};
    if (m_locked) {
        m_yaw = m_home.x;
        m_pitch = m_home.y;
    }
}

void HeadPose::setLocked(bool locked) {
    if (locked && !m_locked) {
        const engine::Vec2 now = angles();
        m_yaw = now.x;
        m_pitch = std::clamp(now.y, -kMaxPitch, kMaxPitch);
    }
    m_locked = locked;
}

void HeadPose::turn(float yaw, float pitch) {
    // Kept within a turn either way so that precision holds however long the mouse spins.
    m_yaw = static_cast<float>(std::remainder(static_cast<double>(m_yaw) + yaw, 360.0));
    m_pitch = std::clamp(m_pitch + pitch, -kMaxPitch, kMaxPitch);
}

engine::Quat HeadPose::fromAngles(float yaw, float pitch) {
    // The same turn as the mouse-look behaviour's, so both desktops' heads move alike.
    return engine::turnLook(engine::identityRotation(), yaw, pitch);
}

engine::Quat HeadPose::freeRotation() const {
    const engine::Quat home = fromAngles(m_home.x, m_home.y);
    if (!m_pointer || m_width <= 0 || m_height <= 0)
        return home;
    const float eyeWidth = m_stereo ? static_cast<float>(m_width) * 0.5f : static_cast<float>(m_width);
    const float height = static_cast<float>(m_height);
    float x = m_pointer->x;
    if (m_stereo && x >= eyeWidth)
        x -= eyeWidth;
    const engine::Vec2 ndc = glm::clamp(engine::Vec2(x / eyeWidth, m_pointer->y / height) * 2.0f - 1.0f,
                                        engine::Vec2(-1.0f), engine::Vec2(1.0f));
    // The same ray as the event system casts through that pixel of the eye's image.
    const float tanHalf = std::tan(glm::radians(m_fieldOfView) * 0.5f);
    const engine::Vec3 ray(ndc.x * tanHalf * eyeWidth / height, ndc.y * tanHalf, 1.0f);
    const float yaw = glm::degrees(std::atan2(ray.x, ray.z));
    const float pitch = glm::degrees(std::atan2(ray.y, std::hypot(ray.x, ray.z)));
    return home * fromAngles(yaw, pitch);
}

engine::Vec2 HeadPose::angles() const {
    if (m_locked)
        return {m_yaw, m_pitch};
    const engine::Vec3 forward = freeRotation() * engine::kForward;
    return {glm::degrees(std::atan2(forward.x, forward.z)),
            glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)))};
}

engine::Quat HeadPose::rotation() const {
    if (m_locked)
        return fromAngles(m_yaw, m_pitch);
    return freeRotation();
}

} // namespace platform::desktop
