/*
 * Measures how far a point lies from simple shapes and turns a painted picture into texture bytes.
 * The distance functions are pure; the painter's templates call them through the caller's shapes
 * to work out coverage. That coverage builds up in float grey and alpha pixels, which `texture`
 * only reads, so one painter can produce several textures.
 */
#include "scenes/icon_painter.hpp"

#include "engine/texture.hpp"

#include <cassert>
#include <cmath>
#include <numbers>

namespace app::scenes {

using engine::Vec2;

namespace sdf {

float circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // Shrinking the box by `radius` here and subtracting it again below rounds the corners: half
    // 0.5 with radius 0.1 is a box of 0.4 grown by 0.1.
    const Vec2 q = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 ab = b - a, ap = p - a;
    // A segment of no length keeps `along` at 0 and becomes a disc about `a`, instead of dividing
    // by zero.
    const float along =
        glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(ap, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * along) - halfWidth;
}

float polygon(Vec2 p, const Vec2* v, std::size_t n) {
    assert(n >= 3);
    // Kept squared through the loop, so one root at the end is enough.
    float nearest = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 edge = v[j] - v[i], w = p - v[i];
        const Vec2 off = w - edge * std::clamp(glm::dot(w, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
        nearest = std::min(nearest, glm::dot(off, off));
        // Even-odd crossings of a ray toward +x decide the side, whatever the winding.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

float arc(Vec2 p, Vec2 centre, float radius, float halfWidth, float from, float to) {
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    const Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x);
    // Brings the angle into one turn starting at `from`, so a sweep past pi works: from 0.8 to
    // 5.48, -1.57 becomes 4.71 and counts as inside.
    while (angle < from)
        angle += kTurn;
    while (angle >= from + kTurn)
        angle -= kTurn;
    if (angle <= to)
        return std::abs(glm::length(d) - radius) - halfWidth;
    const Vec2 start = centre + radius * Vec2(std::cos(from), std::sin(from));
    const Vec2 end = centre + radius * Vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - start), glm::length(p - end)) - halfWidth;
}

} // namespace sdf

IconPainter::IconPainter(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_pixels(std::size_t(m_width) * std::size_t(m_height)) {}

std::shared_ptr<engine::Texture> IconPainter::texture(std::string name, float shade) const {
    auto out = std::make_shared<engine::Texture>();
    out->name = std::move(name);
    out->width = m_width;
    out->height = m_height;
    out->rgba.resize(m_pixels.size() * 4);
    const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f)));
    };
    for (int y = 0; y < m_height; ++y) {
        // A single row counts as the top and stays unshaded, avoiding 0 / 0.
        const float t = m_height > 1 ? float(y) / float(m_height - 1) : 1.0f;
        const float row = shade + (1.0f - shade) * t;
        for (int x = 0; x < m_width; ++x) {
            const Pixel& from = at(x, y);
            std::uint8_t* px = &out->rgba[(std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 4];
            px[0] = px[1] = px[2] = byte(from.grey * row);
            px[3] = byte(from.alpha);
        }
    }
    return out;
}

} // namespace app::scenes
