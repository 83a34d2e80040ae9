#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <vector>

namespace engine {
class Engine;
}

namespace engine::ui {

class Graphic;

enum class CanvasSpace {
    /// A plane in the scene: placed by its Transform, sized in canvas units; the object's local scale
    /// is the size of a canvas unit in metres.
    World,
    /// Drawn over the whole screen: canvas units are pixels, origin bottom left.
    Screen,
};

/// The root of a tree of interface elements. Its object carries a UiRect that is the canvas
/// rectangle. A canvas below another canvas (a drop-down's open list) takes its root's render mode
/// and is laid out like any element, but sorts by its own sortingOrder. Main thread only.
class Canvas : public Component {
public:
    CanvasSpace space = CanvasSpace::World;
    /// Among canvases at the same depth, higher orders are drawn later, in front.
    int sortingOrder = 0;
    /// A root world canvas drawn in two eyes: how far apart the eyes' copies of it are, canvas units
    /// along its x axis, each copy moved half of it towards the nose. Positive is crossed: the canvas
    /// is seen nearer than it stands (text over a 3D film, in front of the picture's depth); negative
    /// pushes it back. A mono view draws it where it stands; nested canvases move with their root.
    float eyeShift = 0.0f;

    /// The render mode of the root canvas.
    CanvasSpace effectiveSpace() const;
    /// The outermost canvas above this one, or this one.
    Canvas* rootCanvas();
    bool isRoot() const;

    /// Sizes the canvas rectangle (canvas units; pixels on the screen canvas) and lays out its elements
    /// again. A screen-space canvas also puts its pivot at the bottom left.
    void setSize(const Vec2& size);
    /// Size of a canvas unit in metres (a root world-space canvas): written as the local scale.
    void setMetresPerUnit(float metres);

    /// Active, enabled graphics of this canvas (not of canvases below it) back to front: hierarchy order,
    /// a parent before its children, siblings in order.
    std::vector<Graphic*> graphicsInDrawOrder() const;
    /// The same into a vector the caller keeps, cleared first: no allocation once it has grown.
    void graphicsInDrawOrder(std::vector<Graphic*>& out) const;
};

/// Every canvas on an active object, enabled, in creation order; for the event system and a renderer.
std::vector<Canvas*> activeCanvases(Engine& engine);
/// The same into a vector the caller keeps, cleared first.
void activeCanvases(Engine& engine, std::vector<Canvas*>& out);

} // namespace engine::ui
