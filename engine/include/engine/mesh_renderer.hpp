#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/mesh.hpp"
#include "engine/texture.hpp"

#include <cstdint>
#include <memory>

namespace engine {

/// The part of a texture one eye sees: a texture coordinate (u, v) of the mesh samples the texture at
/// offset + scale * (u, v). The default is the whole texture.
struct TextureRegion {
    Vec2 offset{0.0f, 0.0f};
    Vec2 scale{1.0f, 1.0f};

    bool operator==(const TextureRegion&) const = default;
};

/// Draws a mesh with its object's transform: a colour, times a texture when there is one. What a
/// backend draws for every active object. Main thread only.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<const Texture> texture;
    /// False draws colour and texture as they are, whatever the light: a surface that shines (a screen).
    bool lit = true;
    /// What each eye sees of the texture: a stereo film holds both eyes' pictures in one frame. A view
    /// with a single eye uses the left eye's.
    TextureRegion leftEyeRegion{};
    TextureRegion rightEyeRegion{};

    /// Asks the backend to refresh lighting that depends on the ambient colour; counted per request.
    void refreshAmbientLight() { ++m_illuminationRequests; }
    std::uint64_t illuminationRequests() const { return m_illuminationRequests; }

private:
    std::uint64_t m_illuminationRequests = 0;
};

} // namespace engine
