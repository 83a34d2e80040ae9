/*
 * Builds a still title screen: a camera that clears to the background colour, a portrait canvas
 * with backdrop, mark and two lines of text, and last the SplashScreen component that is given the
 * waiting time. The pictures are painted in code while the scene is built. The screen has no
 * buttons and makes no event system.
 */
#include "scenes/splash_scene.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "flow/splash_screen.hpp"
#include "scenes/icons.hpp"

#include <string>

namespace app::scenes {

namespace {

using namespace engine;

constexpr Vec2 kScreen{1080.0f, 1920.0f};
const Colour kBackground{0.07f, 0.07f, 0.09f, 1.0f};
const Colour kBrand{0.95f, 0.62f, 0.18f, 1.0f};

} // namespace

void buildSplash(Engine& engine, const Settings& settings) {
    engine.createObject({.name = "View Camera", .tag = std::string(Camera::kViewCameraTag)})
        .addComponent<Camera>()
        .clearColour = kBackground;
    ui::Canvas& canvas = ui::makeCanvas(
        engine, {.name = "SplashCanvas", .space = ui::CanvasSpace::Screen, .size = kScreen});
    // Anchors at opposite corners with a size of zero stretch the backdrop over the whole canvas.
    // Its tint and panel look equal those of the storage screen's steps, so change both places
    // together to keep the two screens matching.
    ui::makeImage(
        canvas.object(),
        {.name = "Background",
         .anchorMin = Vec2(0.0f),
         .anchorMax = Vec2(1.0f),
         .size = Vec2(0.0f),
         .colour = {0.12f, 0.125f, 0.16f, 1.0f},
         .sprite = {.texture = paintPanel("step", {.size = kScreen, .cornerRadius = 0.0f, .shade = 0.55f})},
         .hitTestable = false});
    // Mark, name and tagline leave their anchors at the default, so the y offsets 160, -80 and
    // -200 alone stack them from top to bottom.
    ui::makeRawImage(canvas.object(), {.name = "Mark",
                                       .position = {0.0f, 160.0f},
                                       .size = {280.0f, 280.0f},
                                       .colour = kBrand,
                                       .texture = paintIcon("theatres", 256),
                                       .hitTestable = false});
    ui::makeTextLabel(canvas.object(), {.name = "Name",
                                        .position = {0.0f, -80.0f},
                                        .size = {900.0f, 150.0f},
                                        .text = "Matinee",
                                        .fontSize = 120.0f,
                                        .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                                        .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                        .verticalAlignment = ui::VerticalAlignment::Middle});
    ui::makeTextLabel(canvas.object(), {.name = "Tagline",
                                        .position = {0.0f, -200.0f},
                                        .size = {900.0f, 80.0f},
                                        .text = "Your films on a big screen",
                                        .fontSize = 44.0f,
                                        .colour = {0.75f, 0.76f, 0.82f, 1.0f},
                                        .horizontalAlignment = ui::HorizontalAlignment::Centre,
                                        .verticalAlignment = ui::VerticalAlignment::Middle});
    // The wait comes from the settings rather than a constant here, so its length can change
    // without touching the layout.
    engine.createObject("Splash").addComponent<SplashScreen>().waitForSec = settings.splashWait;
}

} // namespace app::scenes
