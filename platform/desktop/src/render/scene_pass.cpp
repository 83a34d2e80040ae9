/*
 * Turns the engine's mesh objects into draw calls in two steps. First collect walks the objects,
 * resolves their meshes and textures through the caches and fills two lists sorted by distance,
 * one opaque and one blended. Then draw sets the shared uniforms and state and sends both lists
 * through drawItems, so one collect can serve several eyes. The lists hold pointers to resolved
 * meshes, which must stay valid until the last draw that uses them.
 */
#include "render/scene_pass.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "platform/desktop/renderer.hpp"
#include "render/frustum.hpp"
#include "render/mesh_cache.hpp"
#include "render/shader.hpp"
#include "render/texture_cache.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace platform::desktop::render {

namespace {

// Lighting is worked out per vertex: the meshes are simple shapes with flat faces, and on a software
// rasteriser the fragment stage is the cost that counts.
constexpr const char* kVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform vec4 uColour;
uniform float uLit;
uniform vec3 uEye;
uniform vec3 uAmbient;
out vec2 vUv;
out vec4 vColour;
// Towards the key light: high, a little to the right and behind the audience, as a projection booth.
const vec3 kToKey = vec3(0.298, 0.844, -0.447);
// Ambient 0.55 (the house lights up) brings a floor under the key light near full colour.
const float kGain = 1.3;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vUv = aUv;
    vec3 light = vec3(1.0);
    if (uLit > 0.5) {
        vec3 n = mat3(uNormalMatrix) * aNormal;
        float len = length(n);
        n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
        if (dot(n, uEye - world.xyz) < 0.0)
            n = -n;
        float hemisphere = 0.7 + 0.3 * n.y;
        float key = max(dot(n, kToKey), 0.0);
        light = uAmbient * (hemisphere + 0.9 * key) * kGain;
    }
    vColour = vec4(uColour.rgb * light, uColour.a);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vUv);
}
)";

} // namespace

// Attribute names are tied to the kMesh slots at build time, so a mesh's vertex array can be bound
// without asking the program for locations.
ScenePass::ScenePass(MeshCache& meshes, TextureCache& textures)
    : m_meshes(&meshes), m_textures(&textures),
      m_program(buildProgram("scene", kVertex, kFragment,
                             {{kMeshPosition, "aPosition"}, {kMeshNormal, "aNormal"}, {kMeshUv, "aUv"}})) {
    // Looked up once; a uniform that is not active in the program gives -1, which glUniform calls
    // ignore.
    const GLuint p = m_program.get();
    m_viewProjection = glGetUniformLocation(p, "uViewProjection");
    m_model = glGetUniformLocation(p, "uModel");
    m_normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    m_colour = glGetUniformLocation(p, "uColour");
    m_lit = glGetUniformLocation(p, "uLit");
    m_eye = glGetUniformLocation(p, "uEye");
    m_ambient = glGetUniformLocation(p, "uAmbient");
    m_texture = glGetUniformLocation(p, "uTexture");
}

void ScenePass::collect(engine::Engine& engine, const engine::Vec3& eye) {
    m_opaque.clear();
    m_blended.clear();
    for (engine::Object* object : engine.objects()) {
        if (!object->activeInHierarchy() || object->destroyed())
            continue;
        for (std::size_t i = 0; i < object->componentCount(); ++i) {
            auto* renderer = dynamic_cast<engine::MeshRenderer*>(&object->component(i));
            if (renderer == nullptr || !renderer->enabled() || renderer->colour.a <= 0.0f)
                continue;
            const GpuMesh* mesh = m_meshes->resolve(renderer->mesh);
            if (mesh == nullptr)
                continue;
            Item item;
            item.mesh = mesh;
            item.model = object->transform().localToWorld();
            // The inverse transpose keeps normals perpendicular under uneven scale: stretching x
            // by 2 halves the normal's x, and the shader normalises the result. Unlit items get
            // the identity, as the shader uses this matrix only when lit.
            item.normalMatrix = renderer->lit ? glm::inverseTranspose(item.model) : engine::Mat4(1.0f);
            item.colour = renderer->colour;
            item.texture = m_textures->resolve(renderer->texture);
            item.lit = renderer->lit;
            item.centre = engine::Vec3(item.model * glm::vec4(mesh->centre, 1.0f));
            // Each column's length is the scale along that axis. The largest is taken so that the
            // sphere still encloses a mesh scaled unevenly: scales 1, 3 and 2 with radius 0.5 give
            // 1.5.
            const float scale =
                std::max({glm::length(engine::Vec3(item.model[0])), glm::length(engine::Vec3(item.model[1])),
                          glm::length(engine::Vec3(item.model[2]))});
            item.radius = mesh->radius * scale;
            item.distance = glm::length(item.centre - eye);
            (renderer->colour.a < 1.0f ? m_blended : m_opaque).push_back(item);
        }
    }
    // Near surfaces first, so that the depth test spares the shading of what they hide.
    std::sort(m_opaque.begin(), m_opaque.end(),
              [](const Item& a, const Item& b) { return a.distance < b.distance; });
    // Far surfaces first, since blending mixes each one with what is already in the framebuffer.
    std::sort(m_blended.begin(), m_blended.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

// Sets neither framebuffer nor viewport, so the caller must have bound the eye's target. With both
// lists empty, GL state is left untouched.
void ScenePass::draw(const Eye& eye, const engine::Colour& ambient, FrameStats& stats) const {
    if (m_opaque.empty() && m_blended.empty())
        return;
    glUseProgram(m_program.get());
    glUniformMatrix4fv(m_viewProjection, 1, GL_FALSE, glm::value_ptr(eye.viewProjection));
    glUniform3f(m_eye, eye.position.x, eye.position.y, eye.position.z);
    glUniform3f(m_ambient, ambient.r, ambient.g, ambient.b);
    glUniform1i(m_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    drawItems(m_opaque, eye, stats);
    if (!m_blended.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1.0 gives 0.5 +
        // 1.0 * 0.5 = 1.0, where GL_SRC_ALPHA would leave 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against the opaque depth but write none, so one cannot hide
        // another.
        glDepthMask(GL_FALSE);
        drawItems(m_blended, eye, stats);
        // Turned back on because glClear obeys the mask: left off, a later depth clear would do
        // nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void ScenePass::drawItems(const std::vector<Item>& items, const Eye& eye, FrameStats& stats) const {
    const Frustum frustum(eye.viewProjection);
    GLuint boundTexture = 0;
    const GpuMesh* boundMesh = nullptr;
    for (const Item& item : items) {
        // Culling happens here, not in collect, because each eye has its own frustum over the same
        // lists.
        if (!frustum.mayContain(item.centre, item.radius))
            continue;
        if (item.mesh != boundMesh) {
            glBindVertexArray(item.mesh->vertexArray.get());
            boundMesh = item.mesh;
        }
        if (item.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            boundTexture = item.texture;
        }
        glUniformMatrix4fv(m_model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix4fv(m_normalMatrix, 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
        glUniform4f(m_colour, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
        glUniform1f(m_lit, item.lit ? 1.0f : 0.0f);
        if (item.mesh->indexed)
            glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
        else
            glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
        ++stats.drawCalls;
        // The count is of indices or vertices, three to a triangle: 36 adds 12.
        stats.triangles += item.mesh->count / 3;
    }
}

} // namespace platform::desktop::render
