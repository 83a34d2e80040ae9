#pragma once

// Which canvases a frame draws, in what order, and how each meets the scene's depth.

#include <array>
#include <vector>

namespace engine {
class Engine;
class Transform;
namespace ui {
class Canvas;
class Graphic;
} // namespace ui
} // namespace engine

namespace platform::gles::render {

/// How a canvas is drawn against the scene, in the order the layers are drawn.
enum class CanvasLayer {
    /// A world-space canvas: depth-tested against the meshes, so nearer walls hide it.
    World = 0,
    /// A world-space canvas carried by the view camera (a gaze pointer): always on top of the scene.
    Overlay = 1,
    /// The screen-space canvas, over everything, in window pixels.
    Screen = 2,
};

struct OrderedCanvas {
    engine::ui::Canvas* canvas = nullptr;
    /// The outermost canvas above it (itself for a root): gives the render mode and the placement.
    engine::ui::Canvas* root = nullptr;
    CanvasLayer layer = CanvasLayer::World;
};

/// Sorts the active, enabled canvases into draw order: by layer; within a layer root canvases by
/// sortingOrder, then creation; each root followed by the canvases nested in it, by their own
/// sortingOrder, then creation, recursively. A canvas nested in a disabled canvas is not drawn.
/// Keeps its storage between frames. Main thread only.
class CanvasOrder {
public:
    /// `camera` is the view camera's transform, or null.
    const std::vector<OrderedCanvas>& update(engine::Engine& engine, const engine::Transform* camera);
    const std::vector<OrderedCanvas>& canvases() const { return m_ordered; }

private:
    static constexpr int kMaxDepth = 8;
    struct Key {
        int layer = 0;
        int depth = 0;
        // (sortingOrder, creation index) from the root down to the canvas.
        std::array<std::array<int, 2>, kMaxDepth> path{};
    };
    struct Item {
        OrderedCanvas canvas;
        Key key;
    };
    std::vector<engine::ui::Canvas*> m_active;
    std::vector<Item> m_items;
    std::vector<OrderedCanvas> m_ordered;
};

} // namespace platform::gles::render
