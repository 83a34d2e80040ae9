#include "render/scene_pass.hpp"

#include "engine/engine.hpp"
#include "engine/mesh_renderer.hpp"
#include "platform/gles/renderer.hpp"
#include "render/frustum.hpp"
#include "render/mesh_cache.hpp"
#include "render/shader.hpp"
#include "render/texture_cache.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <string>

namespace platform::gles::render {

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
// The eye's part of the texture: offset in xy, scale in zw.
uniform vec4 uUvRegion;
out vec2 vUv;
out vec4 vColour;
// Towards the key light: high, a little to the right and behind the audience, as a projection booth.
const vec3 kToKey = vec3(0.298, 0.844, -0.447);
// Ambient 0.55 (the house lights up) brings a floor under the key light near full colour.
const float kGain = 1.3;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vUv = uUvRegion.xy + aUv * uUvRegion.zw;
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

// Most surfaces have no texture; on a software rasteriser a texture fetch per fragment is most of
// what their shading costs, so they get a program without one.
constexpr const char* kFragmentPlain = R"(
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = vec4(vColour.rgb + dither(), vColour.a);
}
)";

// The eye's region, half a texel in from its edges: filtering across the edge between two eyes'
// pictures would draw a line of the other eye's colour down the side of this one's.
constexpr const char* kFragmentTextured = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform vec4 uUvClamp;
out vec4 fragColour;
void main() {
    vec4 c = vColour * texture(uTexture, clamp(vUv, uUvClamp.xy, uUvClamp.zw));
    fragColour = vec4(c.rgb + dither(), c.a);
}
)";

// Both programs share the vertex shader and the list of uniform names. A name that a program lacks
// gives location -1, which GL ignores when a uniform is set, so the plain program needs no lookup
// list of its own. The attribute locations have to agree with those the mesh cache puts into its
// vertex arrays.
ScenePass::Program makeProgram(const char* name, const char* fragment) {
    ScenePass::Program p;
    p.program = buildProgram(name, kVertex, std::string(kDitherFunction) + fragment,
                             {{kMeshPosition, "aPosition"}, {kMeshNormal, "aNormal"}, {kMeshUv, "aUv"}});
    const GLuint n = p.program.get();
    p.viewProjection = glGetUniformLocation(n, "uViewProjection");
    p.model = glGetUniformLocation(n, "uModel");
    p.normalMatrix = glGetUniformLocation(n, "uNormalMatrix");
    p.colour = glGetUniformLocation(n, "uColour");
    p.lit = glGetUniformLocation(n, "uLit");
    p.eye = glGetUniformLocation(n, "uEye");
    p.ambient = glGetUniformLocation(n, "uAmbient");
    p.texture = glGetUniformLocation(n, "uTexture");
    p.uvRegion = glGetUniformLocation(n, "uUvRegion");
    p.uvClamp = glGetUniformLocation(n, "uUvClamp");
    return p;
}

} // namespace

// The caches are held by pointer and must outlive the pass.
ScenePass::ScenePass(MeshCache& meshes, TextureCache& textures)
    : m_meshes(&meshes), m_textures(&textures), m_plain(makeProgram("scene", kFragmentPlain)),
      m_textured(makeProgram("textured scene", kFragmentTextured)) {}

// Matrices, spheres and distances are worked out here once and shared by the eyes, so `eye` is one
// point for the whole view and the order is the same for both.
void ScenePass::collect(engine::Engine& engine, const engine::Vec3& eye) {
    m_opaque.clear();
    m_blended.clear();
    for (engine::Object* object : engine.objects()) {
        if (!object->isActiveInTree() || object->destroyed())
            continue;
        object->eachComponent<engine::MeshRenderer>([&](engine::MeshRenderer& found) {
            const engine::MeshRenderer* renderer = &found;
            if (!renderer->enabled() || renderer->colour.a <= 0.0f)
                return;
            // Null covers a missing mesh, one without triangles and one whose indices were
            // rejected.
            const GpuMesh* mesh = m_meshes->resolve(renderer->mesh);
            if (mesh == nullptr)
                return;
            Item item;
            item.mesh = mesh;
            item.model = object->transform().localToWorld();
            // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2,
            // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), where the model matrix would give
            // (2, 1, 0). The shader reads it for lit items only, so the others are spared the
            // inversion.
            item.normalMatrix = renderer->lit ? glm::inverseTranspose(item.model) : engine::Mat4(1.0f);
            item.colour = renderer->colour;
            item.texture = m_textures->resolve(renderer->texture);
            // The cache's white texture would not change the colour, so items that resolve to it
            // go to the cheaper plain program.
            item.textured = item.texture != m_textures->white();
            item.lit = renderer->lit;
            item.regions = {renderer->leftEyeRegion, renderer->rightEyeRegion};
            if (renderer->texture != nullptr && renderer->texture->width > 0 && renderer->texture->height > 0)
                item.halfTexel = engine::Vec2(0.5f / float(renderer->texture->width),
                                              0.5f / float(renderer->texture->height));
            // A negative determinant, as from a scale of (-1, 1, 1), means that the transform
            // mirrors the mesh and reverses the winding of its triangles.
            item.mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
            item.centre = engine::Vec3(item.model * glm::vec4(mesh->centre, 1.0f));
            // The largest axis scale is used for the whole sphere, so that it still holds a mesh
            // scaled unevenly: a scale of (1, 3, 2) triples the radius.
            const float scale =
                std::max({glm::length(engine::Vec3(item.model[0])), glm::length(engine::Vec3(item.model[1])),
                          glm::length(engine::Vec3(item.model[2]))});
            item.radius = mesh->radius * scale;
            item.distance = glm::length(item.centre - eye);
            (renderer->colour.a < 1.0f ? m_blended : m_opaque).push_back(item);
        });
    }
    // Near surfaces first, so that the depth test spares the shading of what they hide; the few
    // textured ones after the rest, so that the program changes once.
    std::sort(m_opaque.begin(), m_opaque.end(), [](const Item& a, const Item& b) {
        return a.textured != b.textured ? b.textured : a.distance < b.distance;
    });
    // Farthest first, because blending mixes each surface over what is already there. The distance
    // is to the sphere's centre, so whole meshes are ordered, not their triangles.
    std::sort(m_blended.begin(), m_blended.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

// Opaque items go first and fill the depth buffer, then the blended ones are laid over them. On
// return blending and face culling are off and depth writes are on, which the next clear of the
// depth buffer depends on; with both lists empty no state is touched.
void ScenePass::draw(const Eye& eye, int eyeIndex, const engine::Colour& ambient, bool cullBackFaces,
                     FrameStats& stats) const {
    if (m_opaque.empty() && m_blended.empty())
        return;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // One Pass serves both lists, so the program, mesh, texture and winding last set carry over
    // from the opaque items to the blended ones.
    Pass pass{eye, ambient, Frustum(eye.viewProjection)};
    // Any index other than 1 takes the left eye's region, so a mono view shows the left picture.
    pass.eyeIndex = eyeIndex == 1 ? 1 : 0;
    pass.cull = cullBackFaces;
    if (cullBackFaces) {
        // Mesh's front faces run counter-clockwise in the engine's left-handed axes; the projection's
        // flip of z makes that clockwise in GL's window coordinates.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
    }
    drawItems(m_opaque, pass, stats);
    if (!m_blended.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the opaque depth but leave none of their own,
        // so that they cannot hide one another where the sorting by centre is wrong.
        glDepthMask(GL_FALSE);
        drawItems(m_blended, pass, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (cullBackFaces) {
        glDisable(GL_CULL_FACE);
        // Mirrored items may have left either winding set; this goes back to GL's default.
        glFrontFace(GL_CCW);
    }
    glBindVertexArray(0);
}

// Draws each mesh plain and with each texture, in both windings, opaque and half transparent, with
// culling off and on. It goes through draw() itself, so that the driver meets the state mixes of
// real frames. Two meshes and three textures put 2 * 2 * (1 + 3) = 16 items into each list, at
// most 64 draw calls over both culling modes.
void ScenePass::warm(const std::vector<const GpuMesh*>& meshes, const std::vector<GLuint>& textures,
                     const Eye& eye, FrameStats& stats) {
    m_opaque.clear();
    m_blended.clear();
    for (const GpuMesh* mesh : meshes)
        for (bool mirrored : {false, true})
            for (float alpha : {1.0f, 0.5f}) {
                Item item;
                item.mesh = mesh;
                item.colour = engine::Colour(1.0f, 1.0f, 1.0f, alpha);
                item.mirrored = mirrored;
                item.centre = mesh->centre;
                item.radius = mesh->radius;
                std::vector<Item>& list = alpha < 1.0f ? m_blended : m_opaque;
                list.push_back(item);
                // The list holds a copy of the plain item, so changing this one affects only the
                // textured copies that follow.
                item.textured = true;
                for (GLuint texture : textures) {
                    item.texture = texture;
                    list.push_back(item);
                }
            }
    for (bool cull : {false, true})
        draw(eye, 0, engine::Colour(1.0f), cull, stats);
    // The items hold bare pointers to the caller's meshes, so none may stay behind.
    m_opaque.clear();
    m_blended.clear();
}

// Draws in list order and changes a binding only when it differs from the one recorded in `pass`.
// That record holds only as long as nothing else binds a program, array or texture during the
// pass.
void ScenePass::drawItems(const std::vector<Item>& items, Pass& pass, FrameStats& stats) const {
    for (const Item& item : items) {
        if (!pass.frustum.mayContain(item.centre, item.radius))
            continue;
        const Program& program = item.textured ? m_textured : m_plain;
        // These values are the same for the whole eye, and GL keeps uniforms per program, so they
        // are set at a change of program and not for each item.
        if (pass.program != &program) {
            glUseProgram(program.program.get());
            glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.eye.viewProjection));
            glUniform3f(program.eye, pass.eye.position.x, pass.eye.position.y, pass.eye.position.z);
            glUniform3f(program.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
            if (program.texture >= 0)
                glUniform1i(program.texture, 0);
            pass.program = &program;
        }
        // A mirrored mesh shows its front faces with the opposite winding; without the switch its
        // front would be culled and its back drawn. With culling off the winding makes no
        // difference.
        if (pass.cull && item.mirrored != pass.mirrored) {
            glFrontFace(item.mirrored ? GL_CCW : GL_CW);
            pass.mirrored = item.mirrored;
        }
        if (item.mesh != pass.mesh) {
            glBindVertexArray(item.mesh->vertexArray.get());
            pass.mesh = item.mesh;
        }
        // Plain items skip this and leave the last texture bound for the next textured one.
        if (item.textured && item.texture != pass.texture) {
            glBindTexture(GL_TEXTURE_2D, item.texture);
            pass.texture = item.texture;
        }
        glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix4fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
        glUniform4f(program.colour, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
        glUniform1f(program.lit, item.lit ? 1.0f : 0.0f);
        if (item.textured) {
            const engine::TextureRegion& region = item.regions[std::size_t(pass.eyeIndex)];
            glUniform4f(program.uvRegion, region.offset.x, region.offset.y, region.scale.x, region.scale.y);
            // For the left half of a picture 512 wide, offset 0 and scale 0.5 limit x to about
            // 0.00098 to 0.49902. A region narrower than a texel would put the upper limit below
            // the lower, for which GLSL's clamp is undefined, so the upper one is raised to meet
            // it.
            const engine::Vec2 low = region.offset + item.halfTexel;
            const engine::Vec2 high = region.offset + region.scale - item.halfTexel;
            glUniform4f(program.uvClamp, low.x, low.y, std::max(low.x, high.x), std::max(low.y, high.y));
        }
        // The null pointer is an offset of zero into the index buffer that the vertex array holds.
        if (item.mesh->indexed)
            glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
        else
            glDrawArrays(GL_TRIANGLES, 0, item.mesh->count);
        ++stats.drawCalls;
        // The count is of indices or of split corners, three to a triangle either way. Items
        // outside the frustum are not counted.
        stats.triangles += item.mesh->count / 3;
    }
}

} // namespace platform::gles::render
