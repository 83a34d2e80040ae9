#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/texture.hpp"
#include "engine/ui/ui_rect.hpp"

#include <array>
#include <memory>

namespace engine::ui {

class Canvas;

/// Something drawn in a rectangle of a canvas: an image, a raw image or a text label. Needs a
/// UiRect on its object (without one it is neither drawn nor hit). Main thread only.
class Graphic : public Component {
public:
    /// The graphic's own colour; the renderer multiplies it by tint().
    Colour colour{1.0f};
    /// False makes the graphic transparent to interface ray casts; it is still drawn.
    bool hitTestable = true;

    /// Set by the selectable that targets this graphic, from its visual state; white otherwise.
    const Colour& tint() const { return m_tint; }
    void setTint(const Colour& tint) { m_tint = tint; }
    /// What the renderer draws with: colour times tint.
    Colour renderColour() const { return colour * m_tint; }

    UiRect* uiRect() const;
    /// Corners in world space (bottom left, top left, top right, bottom right); all at the origin
    /// without a UiRect.
    std::array<Vec3, 4> worldCorners() const;
    /// The canvas this graphic is drawn on: the nearest Canvas on its object or an ancestor, or null.
    Canvas* canvas() const;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Colour m_tint{1.0f};
};

/// A picture cut from a texture. A null texture draws the colour alone (a plain panel).
struct Sprite {
    std::shared_ptr<Texture> texture = nullptr;
    /// Texture coordinates of the picture's bottom-left and top-right corners.
    Vec2 uvMin{0.0f};
    Vec2 uvMax{1.0f};
};

/// A sprite stretched over the rectangle, tinted by the colour.
class Image : public Graphic {
public:
    Sprite sprite;
};

/// A whole texture (a thumbnail, a video frame) stretched over the rectangle, tinted by the colour.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    /// Texture coordinates of the bottom-left and top-right corners.
    Vec2 uvMin{0.0f};
    Vec2 uvMax{1.0f};
};

} // namespace engine::ui
