/*
 * Sizes the picture to the film's shape inside a fixed area and covers the rest with two bars
 * joined in one mesh. tick compares the texture's size and the aspect scale with those of the last
 * fit and calls fit only on a difference, while refit skips that comparison.
 */
#include "theatre/picture_fit.hpp"

#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/object.hpp"
#include "engine/texture.hpp"
#include "engine/transform.hpp"

#include <cmath>
#include <vector>

namespace app {

namespace {

// A film within a thousandth of the area's shape fills it: a bar thinner than a pixel would only
// flicker along the edge.
constexpr float kSameShape = 1e-3f;

// Appends b to a and shifts b's indices by a's vertex count: with 4 vertices in a, index 2 of b
// becomes 6. The coordinates are brought to the vertex count after each part, so that a mesh
// lacking some cannot shift those of b.
std::shared_ptr<engine::Mesh> joined(const engine::Mesh& a, const engine::Mesh& b) {
    std::vector<engine::Vec3> vertices = a.vertices();
    vertices.insert(vertices.end(), b.vertices().begin(), b.vertices().end());
    std::vector<engine::Vec2> uv = a.uv();
    uv.resize(a.vertices().size());
    uv.insert(uv.end(), b.uv().begin(), b.uv().end());
    uv.resize(vertices.size());
    std::vector<std::int32_t> triangles = a.triangles();
    const auto base = static_cast<std::int32_t>(a.vertices().size());
    for (std::int32_t index : b.triangles())
        triangles.push_back(base + index);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    mesh->setUv(std::move(uv));
    return mesh;
}

engine::MeshRenderer* barsOf(const engine::Object& object) {
    for (engine::Transform* child : object.transform().children())
        if (child->object().name() == PictureFit::kBarsName)
            return child->object().getComponent<engine::MeshRenderer>();
    return nullptr;
}

} // namespace

engine::Vec2 PictureFit::fitted(engine::Vec2 area, float aspect) {
    // The negated comparison catches NaN along with zero and negative values.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || area.x <= 0.0f || area.y <= 0.0f)
        return area;
    // In a 16 by 9 area an aspect of 4/3 gives 12 by 9, while 2.4 would need a width of 21.6 and
    // so becomes 16 by about 6.67.
    if (aspect * area.y <= area.x)
        return {aspect * area.y, area.y};
    return {area.x, area.x / aspect};
}

void PictureFit::refit() {
    auto* picture = object().getComponent<engine::MeshRenderer>();
    const engine::Texture* texture = picture != nullptr ? picture->texture.get() : nullptr;
    fit(texture != nullptr ? texture->width : 0, texture != nullptr ? texture->height : 0);
}

void PictureFit::tick(float /*dt*/) {
    auto* picture = object().getComponent<engine::MeshRenderer>();
    const engine::Texture* texture = picture != nullptr ? picture->texture.get() : nullptr;
    const int width = texture != nullptr ? texture->width : 0;
    const int height = texture != nullptr ? texture->height : 0;
    // m_width starts at -1, which no missing texture (0) matches, so the first tick fits in any
    // case.
    if (width != m_width || height != m_height || aspectScale != m_aspectScale)
        fit(width, height);
}

void PictureFit::fit(int width, int height) {
    // Recorded even when the return below is taken, so a surface set afterwards needs refit to
    // take effect.
    m_width = width;
    m_height = height;
    m_aspectScale = aspectScale;
    auto* picture = object().getComponent<engine::MeshRenderer>();
    if (picture == nullptr || !surface)
        return;
    const float aspect = width > 0 && height > 0
                             ? static_cast<float>(width) / static_cast<float>(height) * aspectScale
                             : 0.0f;
    engine::Vec2 film = fitted(area, aspect);
    const bool pillars = film.x < area.x * (1.0f - kSameShape);
    const bool letters = film.y < area.y * (1.0f - kSameShape);
    // A near match takes the exact area, so that no sliver stays uncovered where no bar is made.
    if (!pillars && !letters)
        film = area;
    const engine::Vec2 half = film * 0.5f;
    picture->mesh = surface(-half, half);

    engine::MeshRenderer* bars = barsOf(object());
    if (bars == nullptr)
        return;
    const engine::Vec2 edge = area * 0.5f;
    // fitted keeps one side of the area whole, so the two flags exclude each other. A film 12 wide
    // in an area 16 wide gets bars from -8 to -6 and from 6 to 8.
    if (pillars)
        bars->mesh = joined(*surface({-edge.x, -edge.y}, {-half.x, edge.y}),
                            *surface({half.x, -edge.y}, {edge.x, edge.y}));
    else if (letters)
        bars->mesh = joined(*surface({-edge.x, -edge.y}, {edge.x, -half.y}),
                            *surface({-edge.x, half.y}, {edge.x, edge.y}));
    else
        bars->mesh.reset();
}

} // namespace app
