#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/pointer_events.hpp"

#include <optional>
#include <vector>

namespace engine {
class Camera;
class Engine;
} // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class UiRect;
class Selectable;

/// A ray in world space; direction of unit length.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{kForward};
};

/// Finds the graphics under a screen position and the controls they belong to. One per scene, on any
/// object; pointers (the gaze pointer, a touch backend) ask it each frame. Main thread only.
///
/// Order of hits, frontmost first: screen-space canvases before world-space ones; world canvases by
/// the distance of their plane along the ray, nearest first; canvases at the same distance (nested or
/// coplanar) by sortingOrder, higher first, then by creation, later first; within a canvas by draw
/// order, later drawn first. Only active, enabled graphics with hitTestable set are hit, on active,
/// enabled canvases, inside their rectangle (edges included), inside every ClipRect above them, and in
/// front of the camera.
class EventSystem : public Component {
public:
    /// The camera for world canvases; the engine's view camera when not set.
    Ref<Camera> eventCamera;
    /// The screen in pixels that screen positions refer to (for the gaze pointer, one eye's image).
    /// World canvases are hit only while both are positive.
    Vec2 screenSize{0.0f};

    /// The first enabled event system on an active object, or null.
    static EventSystem* current(Engine& engine);

    /// eventCamera, or the view camera, or null.
    Camera* camera() const;
    /// The world ray of the event camera through a screen position; none without a camera or a size.
    std::optional<Ray> screenPointToRay(const Vec2& screenPosition) const;

    /// Every graphic under the position, frontmost first.
    std::vector<UiHit> raycastAll(const Vec2& screenPosition) const;
    /// Clears `hits` and fills it with raycastAll(event.screenPosition).
    void raycastAll(const PointerEvent& event, std::vector<UiHit>& hits) const;

    /// The point of `rect`'s plane under the screen position, in the rectangle's local space (the one
    /// Rect uses); none when the plane is parallel to the ray or behind the camera.
    std::optional<Vec2> pointOnRect(const UiRect& rect, const Vec2& screenPosition) const;

    /// The first hit whose object or nearest ancestor carries a selectable, and that selectable.
    struct SelectableHit {
        UiHit hit;
        Selectable* selectable = nullptr;
    };
    static std::optional<SelectableHit> firstSelectable(const std::vector<UiHit>& hits);

private:
    void raycastAll(const Vec2& screenPosition, std::vector<UiHit>& hits) const;

    // The canvases and a canvas's graphics during a cast, kept so that a cast each frame allocates
    // nothing for them.
    mutable std::vector<Canvas*> m_canvases;
    mutable std::vector<Graphic*> m_graphics;
};

} // namespace engine::ui
