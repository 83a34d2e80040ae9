#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class Mesh;
class MeshRenderer;
} // namespace engine

namespace app {

/// Keeps a film's shape on a theatre's screen. The picture's mesh renderer on this object shows its
/// texture (the video frame) at the texture's own width-to-height ratio, the largest such rectangle
/// the screen's picture area holds, centred; the black mesh of the child "PictureBars" covers the
/// rest of the area, as bars above and below a wide film or beside a narrow one. A player's frame
/// has the film's display shape (sample aspect and rotation applied), so the ratio of its texture is
/// the one to keep. The meshes are remade only when that shape changes, once a film, in the tick
/// after the player's own (add this component after the player), so that no frame shows a new film
/// in the old shape. A texture without a size shows over the whole area. Main thread only.
class PictureFit : public engine::Component, public engine::Ticking {
public:
    /// The piece of the screen's surface over [min, max]: metres along the surface from the middle of
    /// the picture area (x to the audience's right, y up), texture coordinates from 0 to 1 across it.
    using Surface = std::function<std::shared_ptr<engine::Mesh>(engine::Vec2 min, engine::Vec2 max)>;

    static constexpr std::string_view kBarsName = "PictureBars";

    /// The picture area: metres along the surface.
    engine::Vec2 area{0.0f};
    /// Makes the pieces of the surface; the picture stays as it is while empty.
    Surface surface{};
    /// One picture's width-to-height over the whole texture's: a stereo frame holds two pictures, and
    /// the screen shows one eye's (0.5 for two full-width pictures side by side, 2 for two full-height
    /// ones over each other). A new value refits in the next tick; call refit() for this frame.
    float aspectScale = 1.0f;

    /// The largest rectangle of width over height `aspect` inside `area`, or `area` itself for an
    /// aspect that is not a positive finite number.
    static engine::Vec2 fitted(engine::Vec2 area, float aspect);

    /// Remakes both meshes for the texture's present shape; for a new area or surface.
    void refit();

    void tick(float dt) override;

private:
    void fit(int width, int height);

    int m_width = -1;
    int m_height = -1;
    float m_aspectScale = 1.0f;
};

} // namespace app
