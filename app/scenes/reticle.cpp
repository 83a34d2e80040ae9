#include "scenes/reticle.hpp"

#include "engine/engine.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "scenes/icons.hpp"

#include <algorithm>

namespace app::scenes {

namespace {

constexpr float kDwellWidth = 40.0f;
constexpr float kDwellHeight = 4.0f;

} // namespace

Reticle makeReticle(engine::Engine& engine, engine::Object& camera, const Settings& settings) {
    namespace ui = engine::ui;
    ui::Canvas& canvas = ui::makeCanvas(
        engine,
        {.name = "ReticleCanvas", .parent = &camera, .position = {0.0f, 0.0f, 1.0f}, .size = {60.0f, 60.0f}});
    Reticle out;
    out.ring = &ui::makeRawImage(canvas.object(), {.name = "Reticle",
                                                   .size = {20.0f, 20.0f},
                                                   .texture = paintIcon("reticle", 48),
                                                   .hitTestable = false});
    out.dwell = &ui::makeImage(canvas.object(), {.name = "DwellProgress",
                                                 .pivot = {0.0f, 0.5f},
                                                 .position = {-kDwellWidth * 0.5f, -14.0f},
                                                 .size = {0.0f, kDwellHeight},
                                                 .colour = settings.hoverColour,
                                                 .sprite = {.texture = paintIcon("dwell", 64)},
                                                 .hitTestable = false});
    return out;
}

void fillDwellBar(GazePointer& gaze, engine::ui::Image& dwell) {
    gaze.onLoad.addListener([bar = engine::Ref<engine::ui::Image>(dwell)](float progress) {
        engine::ui::Image* image = bar.get();
        if (image == nullptr)
            return;
        const float filled = std::clamp(progress, 0.0f, 1.0f);
        if (engine::ui::UiRect* rect = image->uiRect())
            rect->setExtraSize({kDwellWidth * filled, kDwellHeight});
        image->sprite.uvMax.x = filled;
    });
}

} // namespace app::scenes
