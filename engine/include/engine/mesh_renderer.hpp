#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/mesh.hpp"
#include "engine/texture.hpp"

#include <cstdint>
#include <memory>

namespace engine {

/// Draws a mesh with its object's transform: a colour, times a texture when there is one. What a
/// backend draws for every active object. Main thread only.
class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<const Texture> texture;
    /// False draws colour and texture as they are, whatever the light: a surface that shines (a screen).
    bool lit = true;

    /// Asks the backend to refresh lighting that depends on the ambient colour; counted per request.
    void refreshAmbientLight() { ++m_illuminationRequests; }
    std::uint64_t illuminationRequests() const { return m_illuminationRequests; }

private:
    std::uint64_t m_illuminationRequests = 0;
};

} // namespace engine
