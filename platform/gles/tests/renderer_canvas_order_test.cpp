/*
 * Builds small scenes of canvases and checks the drawing order that CanvasOrder::update works out
 * for them. Canvases are compared by name, so each one in a scene has its own. The first test
 * covers sorting among roots and nested canvases, the second the layers and what is left out.
 */
#include "render/canvas_order.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gles::render {
namespace {

using namespace engine;

std::vector<std::string> names(const std::vector<OrderedCanvas>& ordered) {
    std::vector<std::string> out;
    for (const OrderedCanvas& c : ordered)
        out.push_back(c.canvas->object().name());
    return out;
}

ui::Canvas& canvas(Engine& engine, std::string name, int order, Object* parent = nullptr,
                   ui::CanvasSpace mode = ui::CanvasSpace::World) {
    return ui::makeCanvas(
        engine, {.name = std::move(name), .parent = parent, .space = mode, .sortingOrder = order});
}

TEST(RendererCanvasOrder, RootsBySortingOrderThenCreationEachFollowedByItsNestedCanvases) {
    Engine engine;
    ui::Canvas& bar = canvas(engine, "Bar", 0);
    canvas(engine, "Front", 5);
    canvas(engine, "Back", -1);
    canvas(engine, "Panel", 0);
    // A drop-down's list below an element of the bar, and a list within the list.
    Object& dropdown = ui::makeElement(bar.object(), {.name = "Dropdown"});
    // 30000 counts only among the canvases nested in Bar: it puts List after Tooltip (-3), yet
    // List still comes before Panel (0) and Front (5), because a root's nested canvases stay with
    // it. Bar and Panel tie at 0, so the one created first leads.
    ui::Canvas& list = canvas(engine, "List", 30000, &dropdown);
    canvas(engine, "Tooltip", -3, &bar.object());
    canvas(engine, "Sublist", 1, &list.object());

    CanvasOrder order;
    EXPECT_EQ(names(order.update(engine, nullptr)),
              (std::vector<std::string>{"Back", "Bar", "Tooltip", "List", "Sublist", "Panel", "Front"}));
    for (const OrderedCanvas& c : order.canvases())
        EXPECT_EQ(c.root, c.canvas->rootCanvas()) << c.canvas->object().name();
}

// The sorting orders run against the layers on purpose: Screen and Pointer have -10 and Wall 10,
// yet Wall comes first, so the layer must be compared before the sorting order.
TEST(RendererCanvasOrder, LayersPutCameraCarriedThenScreenCanvasesLastAndDisabledOnesOut) {
    Engine engine;
    Object& camera = engine.createObject({.name = "View Camera", .tag = std::string(Camera::kViewCameraTag)});
    camera.addComponent<Camera>();
    canvas(engine, "Screen", -10, nullptr, ui::CanvasSpace::Screen);
    ui::Canvas& pointer = canvas(engine, "Pointer", -10, &camera);
    canvas(engine, "Wall", 10);
    ui::Canvas& off = canvas(engine, "Off", 0);
    canvas(engine, "InsideOff", 0, &off.object());
    // Disabling a canvas must also take out the enabled one nested in it, as deactivating an
    // object does below for the canvas under it.
    off.setEnabled(false);
    Object& hidden = engine.createObject("Hidden");
    canvas(engine, "InsideHidden", 0, &hidden);
    hidden.setActive(false);

    CanvasOrder order;
    const auto& ordered = order.update(engine, &camera.transform());
    EXPECT_EQ(names(ordered), (std::vector<std::string>{"Wall", "Pointer", "Screen"}));
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].layer, CanvasLayer::World);
    EXPECT_EQ(ordered[1].layer, CanvasLayer::Overlay);
    EXPECT_EQ(ordered[2].layer, CanvasLayer::Screen);

    // Without a camera nothing is carried by it.
    EXPECT_EQ(order.update(engine, nullptr)[0].canvas, &pointer);
    // With no camera given, Pointer falls back to the World layer, where its -10 now puts it ahead
    // of Wall's 10.
    EXPECT_EQ(order.canvases()[0].layer, CanvasLayer::World);
}

} // namespace
} // namespace platform::gles::render
