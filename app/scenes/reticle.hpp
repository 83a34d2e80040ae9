#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "settings.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Engine;
class Object;
struct Texture;
namespace ui {
class Image;
class RawImage;
} // namespace ui
} // namespace engine

namespace app {
class GazePointer;
}

namespace app::scenes {

/// What makeReticle made.
struct Reticle {
    engine::ui::RawImage* ring = nullptr;
    engine::ui::Image* dwell = nullptr;
};

/// Pixels across the dwell ring's texture.
inline constexpr int kDwellRingPixels = 96;
/// The middle of the ring's light band, in halves of the texture's width from its centre.
inline constexpr float kDwellBandRadius = 30.0f / 36.0f;

/// "ReticleCanvas" a metre ahead of `camera` with the "Reticle" ring (2 cm across: a few pixels in a
/// headset) and round it the "DwellProgress" ring (7 cm, hidden until a dwell fills it). Nothing of
/// it is a ray-cast target, or the gaze would always find it.
Reticle makeReticle(engine::Engine& engine, engine::Object& camera, const Settings& settings);

/// The dwell ring's picture: a faint dark track round the reticle, and over it, clockwise from the
/// top, the filled share of the turn as a white band edged in dark, so that it reads on a dark tile, a
/// light one and a highlighted control alike. Painted empty and full once; a fill is then a cut by
/// angle, cheap enough for every frame of a dwell. Immutable once made; any thread.
class DwellRingPicture {
public:
    DwellRingPicture();
    /// Writes the ring filled to `fill` (0 to 1) into `texture`: kDwellRingPixels square, RGBA with
    /// straight alpha, rows from the bottom, with a new revision.
    void paint(engine::Texture& texture, float fill) const;
    /// As paint(texture, to), for a texture that holds what paint left at `from`: writes only the
    /// pixels that differ, a few per cent of the band for a step of the fill.
    void repaint(engine::Texture& texture, float from, float to) const;

private:
    // A pixel the ring covers: grey times alpha, and alpha, of the empty and the full ring there; its
    // angle clockwise from the top and its width at that angle, as shares of the turn.
    struct BandPixel {
        std::size_t index = 0;
        std::array<float, 2> empty{};
        std::array<float, 2> full{};
        float turn = 0.0f;
        float turnPerPixel = 0.0f;
        // The texture's bytes at `lit` (0 to 1) of the way from empty to full, and at both ends.
        std::array<std::uint8_t, 4> bytes(float lit) const;
        std::array<std::uint8_t, 4> emptyBytes{};
        std::array<std::uint8_t, 4> fullBytes{};
    };
    static void paintPixel(engine::Texture& texture, const BandPixel& pixel, float fill);
    // In order of turn, so that the pixels a change of fill reaches are one run.
    std::vector<BandPixel> m_band;
    // The widest turnPerPixel of the band.
    float m_widestPixel = 0.0f;
};

/// Fills the dwell ring on its object with the gaze pointer's progress, and keeps it full while the
/// gaze rests on a control it has just clicked, which takes no dwell until the gaze leaves it. Hidden
/// (the image disabled) with no progress and while the pointer is off. Reads the pointer in the tick
/// after its frame, so the ring shows the dwell of the frame drawn; repaints only when the fill moves
/// by a step of its resolution.
class DwellRing : public engine::Component, public engine::Ticking {
public:
    engine::Ref<GazePointer> gaze;

    /// The share of the turn shown, in steps of the ring's resolution; 0 when hidden.
    float fill() const { return m_painted; }

    void tick(float dt) override;

private:
    float m_painted = 0.0f;
    // What the texture holds (0 for nothing painted yet) and its revision then: a repaint changes
    // only the pixels between the two fills, as long as nobody else wrote the texture since.
    float m_inTexture = 0.0f;
    std::uint64_t m_revision = 0;
    std::shared_ptr<const DwellRingPicture> m_picture;
};

/// Adds the DwellRing that fills `dwell` (the image makeReticle made) from `gaze`.
DwellRing& fillDwellRing(GazePointer& gaze, engine::ui::Image& dwell);

} // namespace app::scenes
