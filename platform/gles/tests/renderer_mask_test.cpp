// A list clipped to its area: the interface pass draws a masked graphic only inside its mask, with its
// picture cut rather than squeezed, and draws nothing of what has scrolled wholly out.
#include "platform/gles/renderer.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "renderer_test_suite.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gles {
namespace {

using namespace engine;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class RendererMaskTest : public renderer_test::ContextAndFontTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        ContextAndFontTest::SetUp();
        if (IsSkipped())
            return;
        renderer = std::make_unique<Renderer>(*suiteFont);
        engine.createObject({.name = "View Camera", .tag = std::string(Camera::kViewCameraTag)})
            .addComponent<Camera>()
            .clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
        // One canvas unit per pixel.
        canvas = &ui::makeCanvas(
            engine, {.space = ui::CanvasSpace::Screen, .size = {float(kWidth), float(kHeight)}});
        area = &ui::makeElement(canvas->object(), {.name = "area",
                                                   .anchorMin = Vec2(0.0f),
                                                   .anchorMax = Vec2(0.0f),
                                                   .pivot = Vec2(0.0f),
                                                   .position = {40.0f, 40.0f},
                                                   .size = {160.0f, 100.0f}});
        area->addComponent<ui::ClipRect>();
    }

    // The pixel's red, green and blue, from the bottom left.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void draw() {
        renderer->render(engine, {.width = kWidth, .height = kHeight});
        pixels = renderer->readPixels(kWidth, kHeight);
    }

    Engine engine;
    std::unique_ptr<Renderer> renderer;
    ui::Canvas* canvas = nullptr;
    Object* area = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(RendererMaskTest, AMaskedPictureShowsOnlyItsPartInsideTheMaskUnsqueezed) {
    // Left half green, right half blue; the picture runs from x 120 to 280, so the mask's right edge
    // at 200 shows exactly its green half.
    auto texture = std::make_shared<Texture>();
    texture->width = 4;
    texture->height = 1;
    texture->rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    ui::makeRawImage(*area, {.name = "picture",
                             .anchorMin = Vec2(0.0f),
                             .anchorMax = Vec2(0.0f),
                             .pivot = Vec2(0.0f),
                             .position = {80.0f, 30.0f}, // 120..280 x 70..190 on the canvas
                             .size = {160.0f, 120.0f},
                             .texture = texture});
    draw();
    int outside = 0, blue = 0, green = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto [r, g, b] = at(x, y);
            const bool lit = r + g + b > 24;
            const bool inMask = x >= 40 && x < 200 && y >= 40 && y < 140;
            if (lit && !inMask)
                ++outside;
            // Left of the last green texel's centre, where filtering mixes no blue in; squeezed into
            // the mask, the blue half would start at x 160.
            if (x >= 120 && x < 176 && y >= 70 && y < 140) {
                green += g > 200 && b < 60;
                blue += b > 60;
            }
        }
    EXPECT_EQ(outside, 0) << "nothing of the picture beyond the mask";
    EXPECT_GT(green, 56 * 70 * 9 / 10);
    EXPECT_EQ(blue, 0) << "the cut keeps the picture's own scale: its blue half lies beyond the mask";
}

TEST_F(RendererMaskTest, RowsScrolledWhollyOutAreNotDrawnAtAll) {
    const auto row = [&](float y) {
        return &ui::makeImage(*area, {.name = "row",
                                      .anchorMin = Vec2(0.0f),
                                      .anchorMax = Vec2(0.0f),
                                      .pivot = Vec2(0.0f),
                                      .position = {0.0f, y},
                                      .size = {160.0f, 40.0f},
                                      .colour = {1.0f, 0.0f, 0.0f, 1.0f}});
    };
    row(60.0f); // in view
    draw();
    const int shown = renderer->stats().triangles;
    for (float y : {-200.0f, -40.0f, 100.0f, 400.0f}) // below and above, edges touching included
        row(y);
    draw();
    EXPECT_EQ(renderer->stats().triangles, shown);
    EXPECT_GT(at(100, 120)[0], 200);
    EXPECT_LT(at(100, 20)[0], 24);
    EXPECT_LT(at(100, 160)[0], 24);
}

} // namespace
} // namespace platform::gles
