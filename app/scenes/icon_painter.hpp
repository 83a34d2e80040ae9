#pragma once

#include "engine/math.hpp"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Texture;
}

namespace app::scenes {

/// Signed distances of simple shapes, negative inside, in whatever units the point is in. The pictures
/// of the controls are made of these, so they stay sharp at any size they are painted at.
namespace sdf {

float circle(engine::Vec2 p, engine::Vec2 centre, float radius);
/// A box of half extents `half` with corners rounded by `radius` (at most the smaller half extent).
float box(engine::Vec2 p, engine::Vec2 centre, engine::Vec2 half, float radius = 0.0f);
/// A stroke from `a` to `b` with round ends, `halfWidth` either side.
float segment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, float halfWidth);
/// A closed polygon, convex or not, its vertices in either winding; at least three.
float polygon(engine::Vec2 p, const engine::Vec2* vertices, std::size_t count);
inline float polygon(engine::Vec2 p, std::initializer_list<engine::Vec2> vertices) {
    return polygon(p, vertices.begin(), vertices.size());
}
/// A stroke along the circle of `radius` about `centre`, from angle `from` to `to` (radians, counter-
/// clockwise from +x, `from` < `to`), with round ends.
float arc(engine::Vec2 p, engine::Vec2 centre, float radius, float halfWidth, float from, float to);

/// The band of `halfWidth` either side of a shape's edge.
inline float outline(float distance, float halfWidth) {
    return std::abs(distance) - halfWidth;
}
inline float unite(float a, float b) {
    return std::min(a, b);
}
/// `a` without `b`.
inline float subtract(float a, float b) {
    return std::max(a, -b);
}

} // namespace sdf

/// A grey picture with alpha, painted from signed distances and anti-aliased over one pixel, that
/// becomes a texture with straight alpha: mostly white, so that a tint colours it, with dark edges
/// where a shape must stand out on a bright picture. Unpainted pixels stay white at alpha 0, so
/// filtering leaves no dark fringe. Design units: y runs from -1 at the bottom edge to 1 at the top, x
/// on the same scale from -aspect to aspect, centred. A value type; any thread.
class IconPainter {
public:
    /// At least 1 x 1 pixels.
    IconPainter(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Half the width in design units (1 for a square).
    float aspect() const { return float(m_width) / float(m_height); }
    /// Design units per pixel.
    float pixel() const { return 2.0f / float(m_height); }

    /// `distance` must be a signed distance or shrink like one: it may not change faster than the point
    /// moves (unions, subtractions, outlines and offsets of the shapes in sdf:: all keep that).
    /// Lays the shape inside `distance` (design units) over what is painted, at `alpha` and in `grey`
    /// (1 white, 0 black).
    template <class Distance> void fill(Distance&& distance, float alpha = 1.0f, float grey = 1.0f) {
        paint(distance, [alpha, grey](Pixel& px, float c) {
            const float a = c * alpha, out = a + px.alpha * (1.0f - a);
            if (out > 0.0f)
                px.grey = (grey * a + px.grey * px.alpha * (1.0f - a)) / out;
            px.alpha = out;
        });
    }
    /// Clears the shape inside `distance` out of everything painted so far.
    template <class Distance> void cut(Distance&& distance) {
        paint(distance, [](Pixel& px, float c) { px.alpha *= 1.0f - c; });
    }

    /// Alpha 0 to 1 at a pixel, row 0 at the bottom.
    float alpha(int x, int y) const { return at(x, y).alpha; }
    float grey(int x, int y) const { return at(x, y).grey; }
    /// The centre of a pixel in design units.
    engine::Vec2 centre(int x, int y) const {
        return {(float(x) + 0.5f) * pixel() - aspect(), (float(y) + 0.5f) * pixel() - 1.0f};
    }

    /// RGBA8 rows from the bottom; the painted grey times a vertical shade that runs from `shade` at
    /// the bottom row to 1 at the top (a soft sheen on panels).
    std::shared_ptr<engine::Texture> texture(std::string name, float shade = 1.0f) const;

private:
    struct Pixel {
        float grey = 1.0f;
        float alpha = 0.0f;
    };
    const Pixel& at(int x, int y) const {
        return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
    }
    template <class Distance, class Blend> void paint(Distance& distance, Blend blend) {
        // The distances change by at most the distance moved, so one sample at a block's centre tells
        // whether the whole block is outside the shape or inside it; only blocks on an edge are sampled
        // pixel by pixel.
        constexpr int kBlock = 8;
        const float edge = 1.0f / pixel();
        const auto coverageAt = [&](float d) { return std::clamp(0.5f - d * edge, 0.0f, 1.0f); };
        for (int by = 0; by < m_height; by += kBlock)
            for (int bx = 0; bx < m_width; bx += kBlock) {
                const int ex = std::min(bx + kBlock, m_width), ey = std::min(by + kBlock, m_height);
                const engine::Vec2 lo = centre(bx, by), hi = centre(ex - 1, ey - 1);
                const float reach = glm::length(hi - lo) * 0.5f + pixel() * 0.5f;
                const float d = distance((lo + hi) * 0.5f);
                if (d >= reach)
                    continue;
                const bool inside = d <= -reach;
                for (int y = by; y < ey; ++y)
                    for (int x = bx; x < ex; ++x) {
                        const float c = inside ? 1.0f : coverageAt(distance(centre(x, y)));
                        if (c > 0.0f)
                            blend(m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)], c);
                    }
            }
    }

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

} // namespace app::scenes
