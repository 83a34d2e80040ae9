#include "engine/ui/clip_rect.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine::ui {

namespace {

// The masks on an engine's objects, counted so that a scene without any skips the walk up the tree.
struct ClipRects {
    int attached = 0;
};

template <typename F> bool everyMask(const Object& object, F&& inside) {
    if (!ClipRect::anyAttached(object.engine()))
        return true;
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        const ClipRect* mask = o->getComponent<ClipRect>();
        if (mask == nullptr || !mask->enabled())
            continue;
        const UiRect* rect = o->getComponent<UiRect>();
        if (rect != nullptr && !inside(*rect))
            return false;
    }
    return true;
}

// The quad's parameter range [low, high] along one edge that keeps the coordinate `axis` inside the
// rectangle; the other edge runs across that axis, so it does not change the coordinate.
bool edgeRange(float start, float along, float min, float max, float& low, float& high) {
    if (std::abs(along) < 1e-12f)
        return start >= min && start <= max;
    float a = (min - start) / along;
    float b = (max - start) / along;
    if (a > b)
        std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
    return low < high;
}

// Which axis of the mask an edge runs along: 0 (x), 1 (y), or -1 when it runs along neither.
int axisOf(const Vec2& edge, float tolerance) {
    if (std::abs(edge.y) <= tolerance)
        return 0;
    if (std::abs(edge.x) <= tolerance)
        return 1;
    return -1;
}

bool clipTo(const UiRect& mask, ClipQuad& quad) {
    const Rect r = mask.rect();
    const Mat4 toMask = mask.transform().worldToLocal();
    std::array<Vec2, 4> p;
    Vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < 4; ++i) {
        p[i] = Vec2(toMask * glm::vec4(quad.corners[i], 1.0f));
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    if (hi.x <= r.min.x || lo.x >= r.max.x || hi.y <= r.min.y || lo.y >= r.max.y)
        return false;
    if (lo.x >= r.min.x && hi.x <= r.max.x && lo.y >= r.min.y && hi.y <= r.max.y)
        return true;

    // u runs from the left edge to the right, v from the bottom to the top.
    const Vec2 eu = p[3] - p[0];
    const Vec2 ev = p[1] - p[0];
    const float tolerance = 1e-4f * (glm::length(eu) + glm::length(ev));
    const int au = axisOf(eu, tolerance);
    const int av = axisOf(ev, tolerance);
    if (au < 0 || av < 0 || au == av)
        return true;
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    if (!edgeRange(p[0][au], eu[au], r.min[au], r.max[au], u0, u1) ||
        !edgeRange(p[0][av], ev[av], r.min[av], r.max[av], v0, v1))
        return false;

    const auto at = [](const auto& c, float u, float v) {
        return glm::mix(glm::mix(c[0], c[3], u), glm::mix(c[1], c[2], u), v);
    };
    const ClipQuad whole = quad;
    quad.corners = {at(whole.corners, u0, v0), at(whole.corners, u0, v1), at(whole.corners, u1, v1),
                    at(whole.corners, u1, v0)};
    quad.uv = {at(whole.uv, u0, v0), at(whole.uv, u0, v1), at(whole.uv, u1, v1), at(whole.uv, u1, v0)};
    return true;
}

} // namespace

bool ClipRect::anyAttached(Engine& engine) {
    return engine.service<ClipRects>().attached > 0;
}

void ClipRect::onAttached() {
    ++engine().service<ClipRects>().attached;
}

void ClipRect::onDetaching() {
    --engine().service<ClipRects>().attached;
}

bool insideMasks(const Object& object, const Vec3& worldPoint) {
    return everyMask(object, [&](const UiRect& rect) {
        return rect.rect().contains(rect.localPointOf(worldPoint));
    });
}

bool clipToMasks(const Object& object, ClipQuad& quad) {
    return everyMask(object, [&](const UiRect& rect) { return clipTo(rect, quad); });
}

} // namespace engine::ui
