// The renderer's warm-up: every draw of a frame, of whatever the scenes can hold, finds its program,
// GL state, sampled texture kind and framebuffer format already drawn with by Renderer::warmUp(), so
// a software rasteriser has no shader variant left to compile in the middle of a film; and the
// warm-up leaves nothing on the screen.
//
// GL's own state is read back at each draw through wrapped entry points, so that a state a pass comes
// to use later shows here even when nothing else in the renderer names it.

#include "platform/gles/renderer.hpp"

#include "engine/camera.hpp"
#include "engine/engine.hpp"
#include "engine/mesh.hpp"
#include "engine/mesh_renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/gles/font.hpp"
#include "renderer_every_kind.hpp"
#include "renderer_test_suite.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform::gles {
namespace {

using namespace engine;

// Collects the GL state of each draw as a DrawKey in a set and compares sets. Wrapped draw calls
// ask the active Recorder for a key, insert it into whichever set `into` points at, then forward
// to the driver; wrapped texture calls keep the sizes, formats and mipmap flags that keys need.
// The state test fills one set from warmUp() and another from ordinary frames, and requires the
// second to lie within the first. Recording has to be installed before a test makes its textures
// and removed before the recorder is deleted. The other test installs no recorder and compares
// pixels read back from the window.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// ---- GL state read back at each draw --------------------------------------------------------------

struct Queries {
    // These hold the driver's own entry points, fetched directly and not through
    // resolveRecording(), so a wrapper that forwards its call here can't end up calling itself.
    PFNGLGETINTEGERVPROC getIntegerv = nullptr;
    PFNGLISENABLEDPROC isEnabled = nullptr;
    PFNGLGETBOOLEANVPROC getBooleanv = nullptr;
    PFNGLGETTEXPARAMETERIVPROC getTexParameteriv = nullptr;
    PFNGLGETVERTEXATTRIBIVPROC getVertexAttribiv = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLGETACTIVEUNIFORMPROC getActiveUniform = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC getAttachment = nullptr;
    PFNGLDRAWARRAYSPROC drawArrays = nullptr;
    PFNGLDRAWELEMENTSPROC drawElements = nullptr;
    PFNGLTEXIMAGE2DPROC texImage2D = nullptr;
    PFNGLGENERATEMIPMAPPROC generateMipmap = nullptr;
    PFNGLDELETETEXTURESPROC deleteTextures = nullptr;
};

// F must be the exact pointer type of the named function, since the cast is unchecked.
template <class F> F resolved(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// Level 0's size and format, and whether mipmaps were made, per texture name.
struct TextureShape {
    // This is the internal format passed to glTexImage2D, kept because the key reports it for the
    // sampled texture.
    GLint format = 0;
    int width = 0, height = 0;
    // Set by glGenerateMipmap and cleared again when level 0 is specified anew, so it speaks for
    // the current image only.
    bool mipmaps = false;
};

// One draw's key: what a driver may compile a variant for, and a line that says it in words.
struct DrawKey {
    // Values carry no labels, so their order gives them meaning. Optional groups stay unambiguous
    // because the flag or program that decides on them comes earlier in the list.
    std::vector<int> values;
    std::string text;
    // Only the values are compared. Two draws that differ just in text, say in the texture's name
    // or exact size, count as one key, and the set keeps the text of the first.
    bool operator<(const DrawKey& other) const { return values < other.values; }
};

// Holds what the wrappers share during one test. Texture shapes are gathered as the calls pass by,
// because the key needs sizes and formats long after the upload.
struct Recorder {
    Queries gl;
    std::map<GLuint, TextureShape> textures;
    std::map<GLuint, bool> programSamples;
    // The set that receives keys, owned by the test. While it is null, draws are forwarded without
    // being recorded, so it must be reset before the set goes away.
    std::set<DrawKey>* into = nullptr;

    // Tells whether a program has an active sampler2D uniform, asking GL once per program name and
    // caching the answer. key() uses it to leave texture state out for programs that sample
    // nothing, where a leftover binding would make equal draws look different.
    bool samples(GLuint program) {
        auto [it, added] = programSamples.try_emplace(program, false);
        if (added) {
            GLint count = 0;
            gl.getProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
            for (GLint i = 0; i < count; ++i) {
                // A longer uniform name is cut to fit by GL, which does no harm as only the type
                // is used.
                char name[64];
                GLint size = 0;
                GLenum type = 0;
                gl.getActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
                it->second = it->second || type == GL_SAMPLER_2D;
            }
        }
        return it->second;
    }

    // Reads the state of the draw about to happen, so it must run before the draw is forwarded.
    // State that has no effect while its switch is off, such as blend factors without blending, is
    // left out so that stale settings don't split one key into several.
    DrawKey key() {
        DrawKey k;
        std::ostringstream text;
        const auto integer = [&](GLenum what) {
            GLint v = 0;
            gl.getIntegerv(what, &v);
            return int(v);
        };
        const auto add = [&](const char* label, int value) {
            k.values.push_back(value);
            text << label << "=" << value << " ";
        };
        const GLuint program = GLuint(integer(GL_CURRENT_PROGRAM));
        // Program names mean something only within one renderer's lifetime, so the sets compared
        // must come from the same Renderer.
        add("program", int(program));
        const bool blend = gl.isEnabled(GL_BLEND);
        add("blend", blend);
        if (blend) {
            add("srcRgb", integer(GL_BLEND_SRC_RGB));
            add("dstRgb", integer(GL_BLEND_DST_RGB));
            add("srcAlpha", integer(GL_BLEND_SRC_ALPHA));
            add("dstAlpha", integer(GL_BLEND_DST_ALPHA));
            add("equation", integer(GL_BLEND_EQUATION_RGB));
        }
        const bool depth = gl.isEnabled(GL_DEPTH_TEST);
        add("depthTest", depth);
        // The depth mask query writes one element and the colour mask query four, so the array is
        // sized for the larger.
        GLboolean mask[4] = {};
        gl.getBooleanv(GL_DEPTH_WRITEMASK, mask);
        add("depthWrite", mask[0]);
        if (depth)
            add("depthFunc", integer(GL_DEPTH_FUNC));
        gl.getBooleanv(GL_COLOR_WRITEMASK, mask);
        // Packs the four channels into bits, red lowest: all channels written gives 15, and colour
        // writes switched off give 0.
        add("colourMask", mask[0] | mask[1] << 1 | mask[2] << 2 | mask[3] << 3);
        const bool cull = gl.isEnabled(GL_CULL_FACE);
        add("cull", cull);
        if (cull) {
            add("cullFace", integer(GL_CULL_FACE_MODE));
            add("frontFace", integer(GL_FRONT_FACE));
        }
        add("scissor", gl.isEnabled(GL_SCISSOR_TEST));
        add("stencil", gl.isEnabled(GL_STENCIL_TEST));
        add("polygonOffset", gl.isEnabled(GL_POLYGON_OFFSET_FILL));
        // The window, or a framebuffer object by its attachments' formats.
        const int framebuffer = integer(GL_DRAW_FRAMEBUFFER_BINDING);
        add("window", framebuffer == 0);
        if (framebuffer != 0) {
            const auto attachment = [&](GLenum which, GLenum what) {
                GLint v = 0;
                gl.getAttachment(GL_DRAW_FRAMEBUFFER, which, what, &v);
                return int(v);
            };
            // Joins red and alpha bits in one number: 8 bits of each gives 808, while 5 red bits
            // and no alpha give 500.
            add("colourBits", attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) * 100 +
                                  attachment(GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE));
            // The type is asked first because querying the size of an absent attachment is a GL
            // error. No depth attachment is recorded as 0 bits.
            const bool hasDepth =
                attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) != GL_NONE;
            add("depthBits",
                hasDepth ? attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) : 0);
        }
        // Covers attributes 0 to 3. A disabled one adds just its index and a 0, as its array
        // format plays no part in the draw.
        for (GLuint a = 0; a < 4; ++a) {
            GLint enabled = 0, size = 0, type = 0, normalised = 0, stride = 0;
            gl.getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            add("attribute", int(a));
            add("enabled", enabled);
            if (enabled == 0)
                continue;
            gl.getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
            gl.getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
            gl.getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalised);
            gl.getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
            add("size", size);
            add("type", type);
            add("normalised", normalised);
            add("stride", stride);
        }
        if (samples(program)) {
            GLint unit = 0;
            gl.getIntegerv(GL_ACTIVE_TEXTURE, &unit);
            add("unit", unit - GL_TEXTURE0);
            // This binding belongs to the active unit, so the key describes the texture there and
            // no other unit's.
            const GLuint name = GLuint(integer(GL_TEXTURE_BINDING_2D));
            // A texture whose upload was not seen gets an empty shape: format 0 and neither side a
            // power of two.
            const TextureShape shape = textures.count(name) ? textures[name] : TextureShape{};
            const auto parameter = [&](GLenum what) {
                GLint v = 0;
                gl.getTexParameteriv(GL_TEXTURE_2D, what, &v);
                return int(v);
            };
            // A power of two has a single bit set, so n & (n - 1) clears it to 0: 256 & 255 is 0,
            // but 320 & 319 is 256. The n > 0 test keeps 0 from passing.
            const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
            const int maxLevel = parameter(GL_TEXTURE_MAX_LEVEL);
            add("format", shape.format);
            add("widthPowerOfTwo", powerOfTwo(shape.width));
            add("heightPowerOfTwo", powerOfTwo(shape.height));
            // Mipmaps count only if they were generated and the level range allows more than the
            // base. GL's default maximum level of 1000 stays 1000, a limit of 4 gives 4, and a
            // texture without mipmaps gives 0 whatever its limit.
            add("levels", shape.mipmaps && maxLevel > parameter(GL_TEXTURE_BASE_LEVEL)
                              ? (maxLevel >= 1000 ? 1000 : maxLevel)
                              : 0);
            add("min", parameter(GL_TEXTURE_MIN_FILTER));
            add("mag", parameter(GL_TEXTURE_MAG_FILTER));
            add("wrapS", parameter(GL_TEXTURE_WRAP_S));
            add("wrapT", parameter(GL_TEXTURE_WRAP_T));
            // Goes into the text alone, to help find the texture in a failure message without
            // making every size a key of its own.
            text << "(texture " << name << " " << shape.width << "x" << shape.height << ")";
        }
        k.text = text.str();
        return k;
    }
};

// GL entry points take no user pointer, so the wrappers reach their recorder through this global.
// They use it unchecked: it must be set for as long as they are installed.
Recorder* activeRecorder = nullptr;

void GL_APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (activeRecorder->into)
        activeRecorder->into->insert(activeRecorder->key());
    activeRecorder->gl.drawArrays(mode, first, count);
}
void GL_APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (activeRecorder->into)
        activeRecorder->into->insert(activeRecorder->key());
    activeRecorder->gl.drawElements(mode, count, type, indices);
}
void GL_APIENTRY recordTexImage2D(GLenum target, GLint level, GLint format, GLsizei width, GLsizei height,
                                  GLint border, GLenum pixelFormat, GLenum type, const void* pixels) {
    // Other levels leave the record alone, since the key describes a texture by its base image.
    if (level == 0) {
        GLint name = 0;
        activeRecorder->gl.getIntegerv(GL_TEXTURE_BINDING_2D, &name);
        activeRecorder->textures[GLuint(name)] = {format, width, height, false};
    }
    activeRecorder->gl.texImage2D(target, level, format, width, height, border, pixelFormat, type, pixels);
}
void GL_APIENTRY recordGenerateMipmap(GLenum target) {
    GLint name = 0;
    activeRecorder->gl.getIntegerv(GL_TEXTURE_BINDING_2D, &name);
    activeRecorder->textures[GLuint(name)].mipmaps = true;
    activeRecorder->gl.generateMipmap(target);
}
void GL_APIENTRY recordDeleteTextures(GLsizei n, const GLuint* names) {
    // GL may hand a deleted name out again, so its old shape must not linger for the next texture
    // to inherit.
    for (GLsizei i = 0; i < n; ++i)
        activeRecorder->textures.erase(names[i]);
    activeRecorder->gl.deleteTextures(n, names);
}

// The resolver given to loadGl() while recording: five names yield wrappers, and any other name
// the driver's function.
void* resolveRecording(const char* name) {
    const std::string n(name);
    if (n == "glDrawArrays")
        return reinterpret_cast<void*>(&recordDrawArrays);
    if (n == "glDrawElements")
        return reinterpret_cast<void*>(&recordDrawElements);
    if (n == "glTexImage2D")
        return reinterpret_cast<void*>(&recordTexImage2D);
    if (n == "glGenerateMipmap")
        return reinterpret_cast<void*>(&recordGenerateMipmap);
    if (n == "glDeleteTextures")
        return reinterpret_cast<void*>(&recordDeleteTextures);
    return SDL_GL_GetProcAddress(name);
}

class RendererWarmUpTest : public renderer_test::ContextAndFontTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from the base SetUp only, so this one has to check for itself before
        // it dereferences a font that may be null.
        ContextAndFontTest::SetUp();
        if (IsSkipped())
            return;
        layout = std::make_unique<FontTextLayout>(*suiteFont);
    }
    void TearDown() override {
        if (activeRecorder != nullptr) {
            // The driver's functions go back in before the recorder is deleted, or a later GL call
            // would reach a wrapper with no recorder. TearDown runs after the test's body, so the
            // Renderer there has already been destroyed with the wrappers still in place.
            loadGl([](const char* name) { return SDL_GL_GetProcAddress(name); });
            delete activeRecorder;
            activeRecorder = nullptr;
        }
    }

    // Fills in the driver's pointers before installing the wrappers, which need them from their
    // first call. The recorder returned belongs to the fixture, and TearDown deletes it.
    static Recorder& record() {
        activeRecorder = new Recorder;
        Queries& q = activeRecorder->gl;
        q.getIntegerv = resolved<PFNGLGETINTEGERVPROC>("glGetIntegerv");
        q.isEnabled = resolved<PFNGLISENABLEDPROC>("glIsEnabled");
        q.getBooleanv = resolved<PFNGLGETBOOLEANVPROC>("glGetBooleanv");
        q.getTexParameteriv = resolved<PFNGLGETTEXPARAMETERIVPROC>("glGetTexParameteriv");
        q.getVertexAttribiv = resolved<PFNGLGETVERTEXATTRIBIVPROC>("glGetVertexAttribiv");
        q.getProgramiv = resolved<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
        q.getActiveUniform = resolved<PFNGLGETACTIVEUNIFORMPROC>("glGetActiveUniform");
        q.getAttachment =
            resolved<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC>("glGetFramebufferAttachmentParameteriv");
        q.drawArrays = resolved<PFNGLDRAWARRAYSPROC>("glDrawArrays");
        q.drawElements = resolved<PFNGLDRAWELEMENTSPROC>("glDrawElements");
        q.texImage2D = resolved<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
        q.generateMipmap = resolved<PFNGLGENERATEMIPMAPPROC>("glGenerateMipmap");
        q.deleteTextures = resolved<PFNGLDELETETEXTURESPROC>("glDeleteTextures");
        // An EXPECT and not an ASSERT, because ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(loadGl(&resolveRecording));
        return *activeRecorder;
    }

    std::unique_ptr<FontTextLayout> layout;
};

TEST_F(RendererWarmUpTest, EveryDrawOfAnyFrameFindsItsStateAlreadyDrawnByTheWarmUp) {
    // Recording from before the first texture, so that every texture's shape is known.
    Recorder& recorder = record();
    renderer_test::EveryKind scene;
    ui::setTextLayout(scene.engine, layout.get());
    Renderer renderer(*suiteFont);
    std::set<DrawKey> warmed, drawn;
    recorder.into = &warmed;
    // Lens distortion is asked for here because some of the views below use it.
    renderer.warmUp({.width = kWidth, .height = kHeight, .lensDistortion = true});
    recorder.into = &drawn;
    for (const View view :
         {View{.width = kWidth, .height = kHeight}, View{.width = kWidth, .height = kHeight, .stereo = true},
          View{.width = kWidth, .height = kHeight, .stereo = true, .cullBackFaces = true},
          View{.width = kWidth, .height = kHeight, .stereo = true, .lensDistortion = true},
          View{.width = kWidth / 2, .height = kHeight, .lensDistortion = true}}) {
        for (int frame = 0; frame < 3; ++frame) {
            // A raised revision marks these textures as changed, so that frames after the first
            // also meet fresh content.
            for (const auto& texture : scene.moving)
                ++texture->revision;
            renderer.render(scene.engine, view);
        }
    }
    // Stops recording before the sets go: they are declared after the renderer and so are
    // destroyed before it.
    recorder.into = nullptr;
    // With nothing recorded the loop below would pass without checking anything. The check runs
    // one way: the warm-up may draw with states that no frame here uses.
    ASSERT_GT(drawn.size(), 10u) << "the scene draws with many states";
    for (const DrawKey& key : drawn)
        EXPECT_TRUE(warmed.count(key)) << "not drawn by the warm-up: " << key.text;
}

TEST_F(RendererWarmUpTest, WarmUpLeavesNothingOnTheScreen) {
    renderer_test::EveryKind scene;
    ui::setTextLayout(scene.engine, layout.get());
    for (const View view :
         {View{.width = kWidth, .height = kHeight, .stereo = true},
          View{.width = kWidth, .height = kHeight, .stereo = true, .lensDistortion = true}}) {
        SCOPED_TRACE(view.lensDistortion);
        // The renderer warms up at its second frame, and again when lens distortion first shows.
        Renderer renderer(*suiteFont);
        std::vector<std::vector<std::uint8_t>> frames;
        for (int frame = 0; frame < 3; ++frame) {
            renderer.render(scene.engine, view);
            frames.push_back(renderer.readPixels(kWidth, kHeight));
        }
        // Nothing in the scene is changed between these frames, so they must match byte for byte.
        EXPECT_TRUE(frames[1] == frames[0]) << "the warm-up's frame differs from the one before";
        EXPECT_TRUE(frames[2] == frames[0]);
        renderer.warmUp(view);
        const std::vector<std::uint8_t> after = renderer.readPixels(kWidth, kHeight);
        std::size_t lit = 0;
        // Steps through four bytes a pixel and counts those with any colour. Alpha is ignored, so
        // an opaque black pixel still counts as black.
        for (std::size_t i = 0; i < after.size(); i += 4)
            lit += after[i] != 0 || after[i + 1] != 0 || after[i + 2] != 0;
        EXPECT_EQ(lit, 0u) << "a warm-up on its own leaves a black window";
    }
}

} // namespace
} // namespace platform::gles
