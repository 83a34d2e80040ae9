#include "scenes/reticle.hpp"

#include "engine/engine.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "scenes/icon_painter.hpp"
#include "scenes/icons.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::scenes {

namespace {

// Canvas units (millimetres at the reticle's metre): the band is 5 wide with edges of 3, about 1.5 and
// 1 pixels on a phone's screen, the least that reads; its hole, 2.8 degrees across, leaves a small
// control under the gaze (a star, a seat's halo) in sight.
constexpr float kRingSize = 72.0f;
constexpr float kCanvasSize = 80.0f;
// In the painter's units, where the texture spans -1 to 1: the light band's middle and half width,
// and the dark edge round it.
constexpr float kBandRadius = kDwellBandRadius;
constexpr float kBandHalfWidth = 2.5f / (kRingSize * 0.5f);
constexpr float kEdge = 2.9f / (kRingSize * 0.5f);
// Steps of the fill that are painted: about a pixel of the band's length on a headset's screen.
constexpr float kFillSteps = 96.0f;

} // namespace

Reticle makeReticle(engine::Engine& engine, engine::Object& camera, const Settings& settings) {
    // The ring stays white: a control under the gaze takes the hover colour, and the ring is over it.
    (void)settings;
    namespace ui = engine::ui;
    ui::Canvas& canvas = ui::makeCanvas(engine, {.name = "ReticleCanvas",
                                                 .parent = &camera,
                                                 .position = {0.0f, 0.0f, 1.0f},
                                                 .size = {kCanvasSize, kCanvasSize}});
    Reticle out;
    out.ring = &ui::makeRawImage(canvas.object(), {.name = "Reticle",
                                                   .size = {20.0f, 20.0f},
                                                   .texture = paintIcon("reticle", 48),
                                                   .hitTestable = false});
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "dwell-ring";
    paintDwellRing(*texture, 0.0f);
    out.dwell = &ui::makeImage(canvas.object(), {.name = "DwellProgress",
                                                 .size = {kRingSize, kRingSize},
                                                 .sprite = {.texture = std::move(texture)},
                                                 .hitTestable = false});
    out.dwell->setEnabled(false);
    return out;
}

void paintDwellRing(engine::Texture& texture, float fill) {
    using engine::Vec2;
    fill = std::clamp(fill, 0.0f, 1.0f);
    IconPainter painter(kDwellRingPixels, kDwellRingPixels);
    const Vec2 centre{0.0f};
    // The track: where the band will run, a faint shade, so that it hides little of what is under it.
    painter.fill(
        [&](Vec2 p) { return sdf::outline(sdf::circle(p, centre, kBandRadius), kBandHalfWidth + kEdge); },
        0.2f, 0.0f);
    if (fill > 0.0f) {
        constexpr float kTop = std::numbers::pi_v<float> * 0.5f;
        const float from = kTop - 2.0f * std::numbers::pi_v<float> * fill;
        const auto band = [&](Vec2 p) {
            return fill >= 1.0f ? sdf::outline(sdf::circle(p, centre, kBandRadius), kBandHalfWidth)
                                : sdf::arc(p, centre, kBandRadius, kBandHalfWidth, from, kTop);
        };
        painter.fill([&](Vec2 p) { return band(p) - kEdge; }, 0.85f, 0.0f);
        painter.fill(band);
    }
    const auto painted = painter.texture(texture.name);
    texture.width = painted->width;
    texture.height = painted->height;
    texture.rgba = std::move(painted->rgba);
    ++texture.revision;
}

void DwellRing::tick(float /*dt*/) {
    auto* image = object().getComponent<engine::ui::Image>();
    if (image == nullptr || !image->sprite.texture)
        return;
    const GazePointer* pointer = gaze.get();
    float wanted = 0.0f;
    if (pointer != nullptr && pointer->isLive())
        wanted = pointer->awaitingLeave()
                     ? 1.0f
                     : std::clamp(pointer->elapsedTime() / pointer->loadingTime, 0.0f, 1.0f);
    // Rounded up, so that the first frame of a dwell shows; a hair under the step is taken as on it.
    const float step = std::ceil(wanted * kFillSteps - 1e-3f) / kFillSteps;
    image->setEnabled(step > 0.0f);
    if (step == m_painted)
        return;
    m_painted = step;
    if (step > 0.0f)
        paintDwellRing(*image->sprite.texture, step);
}

DwellRing& fillDwellRing(GazePointer& gaze, engine::ui::Image& dwell) {
    auto& ring = dwell.object().addComponent<DwellRing>();
    ring.gaze = &gaze;
    return ring;
}

} // namespace app::scenes
