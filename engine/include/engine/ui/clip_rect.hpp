#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <array>

namespace engine::ui {

/// Clips the graphics of its object and of every object below it to its object's rectangle: a
/// renderer draws only what lies inside it, and interface ray casts hit those graphics only there.
/// Masks nest: a graphic is clipped by every enabled mask above it. Without a UiRect on its
/// object it clips nothing. Main thread only.
class ClipRect : public Component {
public:
    /// Whether any mask is attached to an object of `engine`; while none is, the clipping functions
    /// return at once.
    static bool anyAttached(Engine& engine);

protected:
    void onAttached() override;
    void onDetaching() override;
};

/// A quad in world space: corners bottom left, top left, top right, bottom right, and the texture
/// coordinates at them.
struct ClipQuad {
    std::array<Vec3, 4> corners{};
    std::array<Vec2, 4> uv{};
};

/// Whether the world point lies inside every enabled mask on `object` and its ancestors.
bool insideMasks(const Object& object, const Vec3& worldPoint);

/// Cuts `quad` down to the enabled masks on `object` and its ancestors; false when nothing of it is
/// left. A quad whose edges run along a mask's axes is cut exactly, its texture coordinates with it;
/// any other is kept whole, or dropped when its bounding box lies outside the mask.
bool clipToMasks(const Object& object, ClipQuad& quad);

} // namespace engine::ui
