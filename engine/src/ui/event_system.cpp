/*
 * Turns a screen position into the UI elements under it, sorted front to back. raycastAll() walks
 * the active canvases, intersects the pointer's ray with the plane of each hit-testable graphic,
 * drops points outside the rectangle or its masks, and sorts what is left with inFront(). Screen
 * canvases are tested in their root's own space with the pixel as ray origin, world canvases in
 * world space with a ray from the camera. pointOnRect() does the same plane test for a single
 * rectangle, and firstSelectable() picks a control out of the sorted hits.
 */
#include "engine/ui/event_system.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/clip_rect.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/selectable.hpp"
#include "geometry.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {

// World canvases closer than this along the ray count as equally far; sorting order decides then.
constexpr float kDistanceQuantum = 1e-4f;

struct Candidate {
    UiHit result;
    int group;                // 0 screen space, 1 world space
    std::int64_t canvasDepth; // quantised distance of the root canvas plane
    int canvasIndex;          // creation order of the canvas
    std::size_t found;        // order found in, the last word where all else is equal
};

// Strict ordering, nearest to the viewer first: screen canvases before world ones, then the closer
// root plane, the higher sorting order, the later canvas and the graphic drawn later. The distance
// is compared as an integer because a tolerance on floats would not be transitive, which std::sort
// requires. With the quantum at 1e-4, distances 5.0 and 5.00002 both become 50000 and tie.
bool inFront(const Candidate& a, const Candidate& b) {
    if (a.group != b.group)
        return a.group < b.group;
    if (a.canvasDepth != b.canvasDepth)
        return a.canvasDepth < b.canvasDepth;
    if (a.result.sortingOrder != b.result.sortingOrder)
        return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasIndex != b.canvasIndex)
        return a.canvasIndex > b.canvasIndex;
    if (a.result.depth != b.result.depth)
        return a.result.depth > b.result.depth;
    return a.found < b.found;
}

// The ray in a screen canvas's own space: straight into the canvas through the pixel.
constexpr float kScreenRayStart = 0.0f;

} // namespace

// The first enabled system in findAll's order wins; null when none is enabled.
EventSystem* EventSystem::current(Engine& engine) {
    for (EventSystem* system : engine.findAll<EventSystem>())
        if (system->enabled())
            return system;
    return nullptr;
}

Camera* EventSystem::camera() const {
    if (Camera* c = eventCamera.get())
        return c;
    return engine().viewCamera();
}

std::optional<Ray> EventSystem::screenPointToRay(const Vec2& screenPosition) const {
    const Camera* cam = camera();
    // Written as !(x > 0) so that a NaN size is refused along with zero and negative ones.
    if (cam == nullptr || !(screenSize.x > 0.0f) || !(screenSize.y > 0.0f))
        return std::nullopt;
    const Vec2 ndc = screenPosition / screenSize * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    const float aspect = screenSize.x / screenSize.y;
    // The field of view is vertical, so only x is scaled by the aspect. At 90 degrees on an 800 x
    // 400 screen, pixel (600, 200) gives ndc (0.5, 0) and local (1, 0, 1), 45 degrees to the side.
    const Vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
    const Transform& t = cam->transform();
    return Ray{t.position(), glm::normalize(t.rotation() * local)};
}

std::vector<UiHit> EventSystem::raycastAll(const Vec2& screenPosition) const {
    std::vector<UiHit> hits;
    raycastAll(screenPosition, hits);
    return hits;
}

void EventSystem::raycastAll(const Vec2& screenPosition, std::vector<UiHit>& hits) const {
    std::vector<Candidate> candidates;
    const std::optional<Ray> worldRay = screenPointToRay(screenPosition);
    // Scratch lists kept in the object so that their storage is reused; calls on one system must
    // therefore not overlap.
    std::vector<Canvas*>& canvases = m_canvases;
    activeCanvases(engine(), canvases);

    for (std::size_t ci = 0; ci < canvases.size(); ++ci) {
        Canvas& canvas = *canvases[ci];
        Canvas& root = *canvas.rootCanvas();
        const bool screen = root.space == CanvasSpace::Screen;
        // Without a camera or screen size, world canvases drop out while screen canvases can still
        // be hit.
        if (!screen && !worldRay)
            continue;

        // World canvases hit in the root's own space for the screen canvas, in world space otherwise.
        const Mat4 toCanvas = screen ? root.transform().worldToLocal() : Mat4(1.0f);
        const Vec3 origin = screen ? Vec3(screenPosition, kScreenRayStart) : worldRay->origin;
        const Vec3 direction = screen ? kForward : worldRay->direction;

        float canvasDistance = 0.0f;
        if (!screen) {
            const auto plane =
                detail::intersectPlane(root.transform().localToWorld(), origin, direction, false);
            // Infinity marks a root plane that the ray misses or that lies behind it; the depth
            // then comes from the nearest element hit.
            canvasDistance = plane ? plane->t : std::numeric_limits<float>::infinity();
        }

        std::vector<Graphic*>& graphics = m_graphics;
        canvas.graphicsInDrawOrder(graphics);
        float nearestElement = std::numeric_limits<float>::infinity();
        const std::size_t firstCandidate = candidates.size();
        const Camera* cam = screen ? nullptr : camera();
        for (std::size_t gi = 0; gi < graphics.size(); ++gi) {
            Graphic& g = *graphics[gi];
            if (!g.hitTestable)
                continue;
            const UiRect* rt = g.uiRect();
            if (rt == nullptr)
                continue;
            // A world canvas is hit in world space, where each element's own placement is the whole way.
            const Mat4& world = g.transform().localToWorld();
            // Hits behind the origin are allowed on screen canvases, since an element there may
            // have a negative z and still lie under the pixel.
            const auto hit = screen ? detail::intersectPlane(toCanvas * world, origin, direction, true)
                                    : detail::intersectPlane(world, origin, direction, false);
            if (!hit || !rt->rect().contains(hit->local))
                continue;
            // The ray direction has unit length, so t is a distance in world units and can be
            // compared with the clip distance.
            if (cam != nullptr && hit->t > cam->farClip)
                continue;
            // Masks are tested in world space, so a screen hit has to be brought back from the
            // root's space first.
            const Vec3 worldPoint = screen ? root.transform().transformPoint(hit->point) : hit->point;
            if (!insideMasks(g.object(), worldPoint))
                continue;
            Candidate c;
            c.result.object = Ref<Object>(&g.object());
            c.result.graphic = Ref<Graphic>(&g);
            c.result.canvas = Ref<Canvas>(&canvas);
            c.result.distance = screen ? 0.0f : hit->t;
            c.result.worldPosition = worldPoint;
            c.result.screenPosition = screenPosition;
            // Index in draw order, counting graphics that were skipped, so depths may have gaps
            // but a larger one is still drawn later.
            c.result.depth = static_cast<int>(gi);
            c.result.sortingOrder = canvas.sortingOrder;
            c.group = screen ? 0 : 1;
            c.canvasIndex = static_cast<int>(ci);
            c.canvasDepth = 0;
            c.found = candidates.size();
            nearestElement = std::min(nearestElement, hit->t);
            candidates.push_back(std::move(c));
        }
        // A canvas seen edge-on or from behind its plane still has elements that face the ray.
        if (!screen) {
            // One depth for the whole canvas lets nested canvases on the same root tie, leaving
            // sorting order to decide. An infinite d never reaches llround: it means there were no
            // hits, and the loop does not run.
            const float d = std::isfinite(canvasDistance) ? canvasDistance : nearestElement;
            for (std::size_t i = firstCandidate; i < candidates.size(); ++i)
                candidates[i].canvasDepth = static_cast<std::int64_t>(std::llround(d / kDistanceQuantum));
        }
    }

    // Ties keep the order found in, as a stable sort would, without its buffer.
    std::sort(candidates.begin(), candidates.end(), inFront);
    hits.clear();
    for (Candidate& c : candidates)
        hits.push_back(std::move(c.result));
}

void EventSystem::raycastAll(const PointerEvent& event, std::vector<UiHit>& hits) const {
    raycastAll(event.screenPosition, hits);
}

// Gives the point in the rectangle's local coordinates even when it lies outside the rectangle, so
// a drag can go on past the edge. Empty only when there is no ray or the plane cannot be hit.
std::optional<Vec2> EventSystem::pointOnRect(const UiRect& rect, const Vec2& screenPosition) const {
    const Canvas* canvas = rect.object().getComponentInParent<Canvas>();
    if (canvas != nullptr && canvas->effectiveSpace() == CanvasSpace::Screen) {
        Canvas& root = *const_cast<Canvas*>(canvas)->rootCanvas();
        const Mat4 toSpace = root.transform().worldToLocal() * rect.transform().localToWorld();
        const auto hit =
            detail::intersectPlane(toSpace, Vec3(screenPosition, kScreenRayStart), kForward, true);
        return hit ? std::optional<Vec2>(hit->local) : std::nullopt;
    }
    const auto ray = screenPointToRay(screenPosition);
    if (!ray)
        return std::nullopt;
    const auto hit =
        detail::intersectPlane(rect.transform().localToWorld(), ray->origin, ray->direction, false);
    return hit ? std::optional<Vec2>(hit->local) : std::nullopt;
}

std::optional<EventSystem::SelectableHit>
EventSystem::firstSelectable(const std::vector<UiHit>& hits) {
    for (const UiHit& hit : hits) {
        const Object* object = hit.object.get();
        if (object == nullptr)
            continue;
        // Searches upwards, so a hit on a label finds the control around it. A hit with no control
        // above it does not block those behind it.
        if (Selectable* s = object->getComponentInParent<Selectable>())
            return SelectableHit{hit, s};
    }
    return std::nullopt;
}

} // namespace engine::ui
