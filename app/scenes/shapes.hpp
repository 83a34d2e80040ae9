#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Mesh;
class Object;
} // namespace engine

// Building blocks for the rooms: triangle meshes made of boxes and grids, and scenery gathered into
// one mesh per material so that a room of many small parts still costs few draw calls.

namespace app::scenes {

/// Collects flat-shaded geometry and makes one mesh of it. Every face has its own vertices, so the
/// normals stay flat. A value type; any thread.
class ShapeBuilder {
public:
    /// A parallelogram from `origin` along `u` and `v`, divided n x m times, with texture coordinates
    /// running 0 to 1 along `v` (u) and `u` (v).
    void grid(engine::Vec3 origin, engine::Vec3 u, engine::Vec3 v, int n = 1, int m = 1);
    /// A box of `size` about `centre`, turned by `rotation` about its centre.
    void box(engine::Vec3 centre, engine::Vec3 size, engine::Quat rotation = engine::identityRotation());
    /// An upright prism with `sides` faces around a vertical axis (a column, a lamp, a drum): radius
    /// `radius` metres, from `centre.y - height / 2` to `centre.y + height / 2`, with caps.
    void prism(engine::Vec3 centre, float radius, float height, int sides);
    /// A thin square facing `normal` (a star, a glint): two triangles.
    void tile(engine::Vec3 centre, engine::Vec3 normal, float size);

    bool empty() const { return m_vertices.empty(); }
    std::size_t triangleCount() const { return m_triangles.size() / 3; }
    /// The mesh of everything added; the builder is empty afterwards.
    std::shared_ptr<engine::Mesh> build();

private:
    std::vector<engine::Vec3> m_vertices;
    std::vector<engine::Vec2> m_uv;
    std::vector<std::int32_t> m_triangles;
};

/// How a piece of scenery looks.
struct Material {
    /// Also the name of the object that carries the material's mesh.
    std::string name;
    engine::Colour colour{1.0f};
    /// False for a surface that shines whatever the light.
    bool lit = true;
};

/// Scenery by material: shapes added under a material end up in one object of that name under
/// `parent`, with a mesh renderer and no collider, so that a look passes through scenery. Call
/// build() once, after the last shape. Main thread only (it makes objects).
class Scenery {
public:
    Scenery(engine::Engine& engine, engine::Object* parent);
    /// The builder of a material, made on first use.
    ShapeBuilder& operator[](const Material& material);
    /// Makes the objects, one per material in the order first used.
    std::vector<engine::Object*> build();

private:
    engine::Engine* m_engine;
    engine::Object* m_parent;
    std::vector<std::pair<Material, ShapeBuilder>> m_parts;
};

} // namespace app::scenes
