#include "scenes/reticle.hpp"

#include "engine/engine.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui.hpp"
#include "gaze/gaze_pointer.hpp"
#include "scenes/icon_painter.hpp"
#include "scenes/icons.hpp"

#include <algorithm>
#include <array>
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
// Steps of the fill that are painted: a pixel or so of the band's length on a headset's screen.
constexpr float kFillSteps = 48.0f;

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
    // Transparent until its ring fills it.
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "dwell-ring";
    texture->width = kDwellRingPixels;
    texture->height = kDwellRingPixels;
    texture->rgba.assign(static_cast<std::size_t>(kDwellRingPixels) * kDwellRingPixels * 4, 0);
    out.dwell = &ui::makeImage(canvas.object(), {.name = "DwellProgress",
                                                 .size = {kRingSize, kRingSize},
                                                 .sprite = {.texture = std::move(texture)},
                                                 .hitTestable = false});
    out.dwell->setEnabled(false);
    return out;
}

DwellRingPicture::DwellRingPicture() {
    using engine::Vec2;
    const Vec2 centre{0.0f};
    const auto circle = [&](float halfWidth) {
        return [&centre, halfWidth](Vec2 p) {
            return sdf::outline(sdf::circle(p, centre, kBandRadius), halfWidth);
        };
    };
    // The track: where the band will run, a faint shade, so that it hides little of what is under it.
    IconPainter painter(kDwellRingPixels, kDwellRingPixels);
    painter.fill(circle(kBandHalfWidth + kEdge), 0.2f, 0.0f);
    IconPainter full = painter;
    full.fill(circle(kBandHalfWidth + kEdge), 0.85f, 0.0f);
    full.fill(circle(kBandHalfWidth));

    // Only the band's pixels change with the fill; the rest stay clear.
    for (int y = 0; y < kDwellRingPixels; ++y)
        for (int x = 0; x < kDwellRingPixels; ++x) {
            if (full.alpha(x, y) <= 0.0f && painter.alpha(x, y) <= 0.0f)
                continue;
            const Vec2 p = painter.centre(x, y);
            // Clockwise from the top, as a share of the turn; a pixel spans this much of it there.
            const float turn = std::atan2(p.x, p.y) / (2.0f * std::numbers::pi_v<float>);
            m_band.push_back({.index = static_cast<std::size_t>(y) * kDwellRingPixels + static_cast<std::size_t>(x),
                              .empty = {painter.grey(x, y) * painter.alpha(x, y), painter.alpha(x, y)},
                              .full = {full.grey(x, y) * full.alpha(x, y), full.alpha(x, y)},
                              .turn = turn < 0.0f ? turn + 1.0f : turn,
                              .turnPerPixel = painter.pixel() / (2.0f * std::numbers::pi_v<float> * glm::length(p))});
            BandPixel& b = m_band.back();
            b.emptyBytes = b.bytes(0.0f);
            b.fullBytes = b.bytes(1.0f);
            m_widestPixel = std::max(m_widestPixel, b.turnPerPixel);
        }
    std::sort(m_band.begin(), m_band.end(), [](const BandPixel& a, const BandPixel& b) { return a.turn < b.turn; });
}

std::array<std::uint8_t, 4> DwellRingPicture::BandPixel::bytes(float lit) const {
    const float grey = empty[0] + (full[0] - empty[0]) * lit;
    const float alpha = empty[1] + (full[1] - empty[1]) * lit;
    const float straight = alpha > 0.0f ? std::min(grey / alpha, 1.0f) : 1.0f;
    const auto level = static_cast<std::uint8_t>(straight * 255.0f + 0.5f);
    return {level, level, level, static_cast<std::uint8_t>(std::min(alpha, 1.0f) * 255.0f + 0.5f)};
}

void DwellRingPicture::paintPixel(engine::Texture& texture, const BandPixel& b, float fill) {
    // How much of the pixel lies within the filled part, smoothed over a pixel at both of its ends.
    float lit = 1.0f;
    if (fill < 1.0f) {
        const float ahead = (fill - b.turn) / b.turnPerPixel + 0.5f;
        const float behind = b.turn / b.turnPerPixel + 0.5f;
        lit = std::min(std::max(ahead, 0.0f), 1.0f) * std::min(behind, 1.0f);
    }
    // All but the pixels at the band's two ends are wholly empty or wholly full.
    const std::array<std::uint8_t, 4> bytes = lit == 0.0f ? b.emptyBytes : (lit == 1.0f ? b.fullBytes : b.bytes(lit));
    std::copy(bytes.begin(), bytes.end(), &texture.rgba[b.index * 4]);
}

void DwellRingPicture::paint(engine::Texture& texture, float fill) const {
    fill = std::clamp(fill, 0.0f, 1.0f);
    const auto count = static_cast<std::size_t>(kDwellRingPixels) * kDwellRingPixels * 4;
    if (texture.width != kDwellRingPixels || texture.height != kDwellRingPixels || texture.rgba.size() != count) {
        texture.width = kDwellRingPixels;
        texture.height = kDwellRingPixels;
        // Clear is white at alpha 0, as the painter leaves it, so that filtering makes no dark fringe.
        texture.rgba.assign(count, 255);
        for (std::size_t i = 3; i < count; i += 4)
            texture.rgba[i] = 0;
    }
    for (const BandPixel& b : m_band)
        paintPixel(texture, b, fill);
    ++texture.revision;
}

void DwellRingPicture::repaint(engine::Texture& texture, float from, float to) const {
    from = std::clamp(from, 0.0f, 1.0f);
    to = std::clamp(to, 0.0f, 1.0f);
    const auto count = static_cast<std::size_t>(kDwellRingPixels) * kDwellRingPixels * 4;
    // A full ring lights the pixels at its start that a partial one leaves half lit.
    if (from == 1.0f || to == 1.0f || texture.rgba.size() != count) {
        paint(texture, to);
        return;
    }
    // A pixel's bytes follow the fill only while the fill's end lies within half the pixel of it.
    const float low = std::min(from, to) - m_widestPixel;
    const float high = std::max(from, to) + m_widestPixel;
    auto b = std::lower_bound(m_band.begin(), m_band.end(), low,
                              [](const BandPixel& pixel, float turn) { return pixel.turn < turn; });
    for (; b != m_band.end() && b->turn <= high; ++b)
        paintPixel(texture, *b, to);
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
    if (step <= 0.0f)
        return;
    if (!m_picture)
        m_picture = std::make_shared<const DwellRingPicture>();
    engine::Texture& texture = *image->sprite.texture;
    if (m_inTexture > 0.0f && texture.revision == m_revision)
        m_picture->repaint(texture, m_inTexture, step);
    else
        m_picture->paint(texture, step);
    m_inTexture = step;
    m_revision = texture.revision;
}

DwellRing& fillDwellRing(GazePointer& gaze, engine::ui::Image& dwell) {
    auto& ring = dwell.object().addComponent<DwellRing>();
    ring.gaze = &gaze;
    return ring;
}

} // namespace app::scenes
