// A page of its own for the browser tests of the media half: one player on a WebGL2 canvas, the two
// choosers and a thumbnail, driven by commands the test pushes onto window.harnessCommands and
// answering through window.harness, a JSON snapshot written every frame.
#include "platform/main_thread.hpp"
#include "platform/web/media.hpp"
#include "platform/web/media_backend.hpp"
#include "platform/web/video.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/texture.hpp"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes the oldest command off the page's queue and copies it into buffer as UTF-8, cut to fit
// size with its terminating zero. Returns 0 only when the queue is empty, so a caller can loop
// until then. The array is created here if the page has not made it yet.
EM_JS(int, nextCommand, (char* buffer, int size), {
    var queue = window.harnessCommands || (window.harnessCommands = []);
    if (queue.length === 0) return 0;
    var command = queue.shift();
    stringToUTF8(command, buffer, size);
    return 1;
});

// JSON.parse throws on malformed text, so every string that goes into the snapshot has to pass
// through jsonText first.
EM_JS(void, publish, (const char* json), { window.harness = JSON.parse(UTF8ToString(json)); });

// Quotes text as a JSON string. Quotes, backslashes and newlines survive the round trip; other
// control characters become spaces, so a carriage return in a subtitle file reads back as a space.
std::string jsonText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Only the backslash is added here; the last branch below then appends the character
        // itself, so a"b comes out as a\"b.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative there, compare below 0x20 and be blanked.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Keeps "no list" apart from "an empty list": an unset optional gives null, an empty vector gives
// [].
std::string list(const std::optional<std::vector<std::string>>& items) {
    if (!items)
        return "null";
    std::string out = "[";
    for (const std::string& item : *items)
        out += (out.size() > 1 ? "," : "") + jsonText(item);
    return out + "]";
}

// Each corner runs from 0 to 1 and serves as texture coordinate too. area holds the lower left
// corner in xy and the size in zw, in clip space: with area (-1, -1, 2, 2), corner (1, 1) lands on
// (1, 1) and the quad fills the viewport.
constexpr const char* kVertex = R"(#version 300 es
in vec2 corner;
uniform vec4 area;
out vec2 uv;
void main() {
    uv = corner;
    gl_Position = vec4(area.xy + corner * area.zw, 0.0, 1.0);
})";

constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texture(picture, uv); })";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct Harness {
    engine::Engine engine;
    // queue and engine stand before media because members are built in declaration order and
    // media's initialiser takes both.
    platform::MainThreadQueue queue;
    platform::web::MediaBackend media{queue, &engine.log()};
    platform::web::WebVideoPlayer* player = nullptr;
    std::optional<std::vector<std::string>> videos;
    std::optional<std::vector<std::string>> subtitles;
    // Goes up with each answer of the chooser, so a test can tell that one has arrived even when
    // the list itself reads the same as before.
    int videoAnswers = 0;
    int subtitleAnswers = 0;
    std::string subtitleBytes;
    std::shared_ptr<engine::Texture> thumbnail;
    GLuint thumbnailTexture = 0;
    // Revision of the thumbnail last uploaded to thumbnailTexture; 0 means nothing has been
    // uploaded for the current thumbnail, and draw() then leaves it out.
    std::uint64_t thumbnailRevision = 0;
    bool thumbnailIsPicture = false;
    GLuint program = 0;
    GLuint quad = 0;
    double lastNow = 0.0;

    // Needs a current WebGL context, so main() calls it after making one current.
    void setUp() {
        auto& screen = engine.createObject("screen");
        player = static_cast<platform::web::WebVideoPlayer*>(&media.videoPlayers().addVideoPlayer(screen));
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
        // Attribute locations are fixed at link time, so this has to come before glLinkProgram;
        // drawQuad relies on corner being at 0.
        glBindAttribLocation(program, 0, "corner");
        glLinkProgram(program);
        // Order of a four-vertex triangle strip: lower left, lower right, upper left, upper right.
        const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glGenBuffers(1, &quad);
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glGenTextures(1, &thumbnailTexture);
    }

    // Runs one line made of a name and at most one number, such as "seek 120". An unknown name
    // does nothing, and a missing number leaves the default set before the read, so a bare "open"
    // takes the first video.
    void command(const std::string& line) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name == "pickVideos") {
            media.gallery().pickVideos(
                [this](platform::PickedPaths paths) {
                    ++videoAnswers;
                    videos = std::move(paths);
                },
                "Videos", "video/*");
        } else if (name == "pickSubtitles") {
            platform::FilePicker& picker = media.filePicker();
            picker.pickFiles(
                [this](platform::PickedPaths paths) {
                    ++subtitleAnswers;
                    subtitles = std::move(paths);
                    // Cleared first, so that a null or empty answer does not leave the bytes of an
                    // earlier pick in the snapshot.
                    subtitleBytes.clear();
                    if (subtitles && !subtitles->empty()) {
                        std::ifstream file(subtitles->front(), std::ios::binary);
                        subtitleBytes.assign(std::istreambuf_iterator<char>(file), {});
                    }
                },
                {picker.fileTypeForExtension("srt")});
        } else if (name == "open") {
            std::size_t index = 0;
            in >> index;
            // Before any pick, or with an index past the end of the list, the player gets a fixed
            // path instead, so the test can also drive an open without a picked file.
            player->setSource(videos && index < videos->size() ? (*videos)[index] : "/picked/0/missing.mp4");
            player->prepare();
        } else if (name == "play") {
            player->play();
        } else if (name == "pause") {
            player->pause();
        } else if (name == "stop") {
            player->stop();
        } else if (name == "seek") {
            std::int64_t frame = 0;
            in >> frame;
            player->setFrame(frame);
        } else if (name == "unmute" || name == "mute") {
            std::uint16_t track = 0;
            in >> track;
            player->setDirectAudioMute(track, name == "mute");
        } else if (name == "loop") {
            int on = 0;
            in >> on;
            player->setLooping(on != 0);
        } else if (name == "thumbnail") {
            std::size_t index = 0;
            in >> index;
            thumbnail = videos && index < videos->size() ? media.gallery().videoThumbnail((*videos)[index]) : nullptr;
            // Back to 0 so that the previous picture is no longer drawn and the new one is
            // uploaded once it has pixels.
            thumbnailRevision = 0;
            thumbnailIsPicture = false;
        }
    }

    // Sets program, texture, buffer and attribute on each call, so it does not depend on what
    // other GL code left bound. x and y are the lower left corner in clip space, w and h the size
    // there.
    void drawQuad(GLuint texture, float x, float y, float w, float h) {
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "area"), x, y, w, h);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindBuffer(GL_ARRAY_BUFFER, quad);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    void draw() {
        glViewport(0, 0, 640, 360);
        glClearColor(0.2f, 0.0f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const auto frame = player->outputTexture();
        // Without a GPU texture nothing is drawn and the clear colour stays visible, about (51, 0,
        // 51) in 8-bit values.
        if (frame->gpuTexture != 0)
            drawQuad(frame->gpuTexture, -1.0f, -1.0f, 2.0f, 2.0f);
        // The pixels may arrive or change after the thumbnail was requested, so this is checked
        // every frame, and an upload happens only when the revision differs from the last one
        // uploaded.
        if (thumbnail && !thumbnail->rgba.empty() && thumbnail->revision != thumbnailRevision) {
            thumbnailRevision = thumbnail->revision;
            // Told apart by size alone: any width or height other than the placeholder's counts as
            // a real picture.
            thumbnailIsPicture = thumbnail->width != platform::web::WebMediaGallery::kPlaceholderWidth ||
                                 thumbnail->height != platform::web::WebMediaGallery::kPlaceholderHeight;
            glBindTexture(GL_TEXTURE_2D, thumbnailTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, thumbnail->width, thumbnail->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, thumbnail->rgba.data());
            // The default minifying filter wants mipmaps; with only level 0 uploaded the texture
            // would be incomplete and sample as black.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // Drawn after the film, so it lies on top, in the upper right corner: clip space 0.5 to 1
        // is x 480 to 640 and y 270 to 360 from the bottom of the 640 by 360 viewport.
        if (thumbnailRevision != 0)
            drawQuad(thumbnailTexture, 0.5f, 0.5f, 0.5f, 0.5f);
    }

    platform::web::WebMediaGallery& gallery() {
        return static_cast<platform::web::WebMediaGallery&>(media.gallery());
    }

    std::string audioList() const {
        std::string out = "[";
        for (std::uint16_t i = 0; i < player->audioTrackCount(); ++i) {
            const platform::AudioTrackInfo info = player->audioTrackInfo(i);
            out += (i > 0 ? "," : "") + std::string("{\"title\":") + jsonText(info.title) +
                   ",\"language\":" + jsonText(info.language) + "}";
        }
        return out + "]";
    }

    // Builds the snapshot by hand. Booleans are spelled out because a stream would print 1 or 0,
    // and a duration that has no value yet is written as -1.
    std::string status() {
        const auto stats = player->uploadStats();
        const auto texture = player->outputTexture();
        std::ostringstream out;
        out << "{\"videos\":" << list(videos) << ",\"videoAnswers\":" << videoAnswers
            << ",\"subtitles\":" << list(subtitles) << ",\"subtitleAnswers\":" << subtitleAnswers
            << ",\"subtitleBytes\":" << jsonText(subtitleBytes)
            << ",\"galleryError\":" << jsonText(media.gallery().lastError())
            << ",\"source\":" << jsonText(player->source()) << ",\"error\":" << jsonText(player->error())
            << ",\"prepared\":" << (player->isPrepared() ? "true" : "false")
            << ",\"playing\":" << (player->isPlaying() ? "true" : "false")
            << ",\"time\":" << player->time() << ",\"length\":" << player->length()
            << ",\"frame\":" << player->frame() << ",\"frameCount\":" << player->frameCount()
            << ",\"frameRate\":" << player->frameRate() << ",\"audioTracks\":" << player->audioTrackCount()
            << ",\"audio\":" << audioList()
            << ",\"framesDrawn\":" << stats.framesDrawn << ",\"uploads\":" << stats.uploads
            << ",\"textureWidth\":" << texture->width << ",\"textureHeight\":" << texture->height
            << ",\"textureRevision\":" << texture->revision
            << ",\"seekMs\":" << player->seekToFrameMilliseconds().value_or(-1.0)
            << ",\"loadMs\":" << player->loadToFirstFrameMilliseconds().value_or(-1.0)
            << ",\"thumbnailMs\":" << gallery().lastThumbnailMilliseconds().value_or(-1.0)
            << ",\"thumbnail\":" << (thumbnail ? "true" : "false")
            << ",\"thumbnailPicture\":" << (thumbnailIsPicture ? "true" : "false")
            << ",\"thumbnailWidth\":" << (thumbnail ? thumbnail->width : 0)
            << ",\"thumbnailHeight\":" << (thumbnail ? thumbnail->height : 0)
            << ",\"frames\":" << engine.frameCount() << "}";
        return out.str();
    }

    // One turn of the main loop. Commands run first, then the queued main-thread work, the engine
    // step, the media update and the drawing; publishing comes last, so the snapshot describes the
    // frame just drawn.
    void frame() {
        char buffer[256];
        // Drains the whole queue, so commands pushed together run in order within one frame. The
        // buffer holds 255 bytes of a command plus the terminating zero.
        while (nextCommand(buffer, sizeof buffer) != 0)
            command(buffer);
        queue.runPending(&engine.log());
        const double now = emscripten_get_now();
        // The clock counts milliseconds, the engine takes seconds: 1000 to 1016 gives 0.016. The
        // first frame has no predecessor and assumes a sixtieth of a second.
        const float dt = lastNow > 0.0 ? static_cast<float>((now - lastNow) / 1000.0) : 1.0f / 60.0f;
        lastNow = now;
        engine.step(dt);
        media.update();
        draw();
        publish(status().c_str());
    }
};

// The main loop takes a plain function and a void pointer, so this turns the pointer back into the
// Harness that main() passed.
void frameOf(void* harness) {
    static_cast<Harness*>(harness)->frame();
}

} // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The shaders are written in GLSL ES 3.00, which needs WebGL 2.
    attributes.majorVersion = 2;
    // Keeps the canvas contents after the browser has shown a frame, so its pixels can still be
    // read between frames.
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0)
        return 1;
    emscripten_webgl_make_context_current(context);
    auto* harness = new Harness; // lives as long as the page
    harness->setUp();
    // A rate of 0 leaves the pace to the browser's animation frames. With false the call returns
    // at once and main() ends while the loop goes on, which is why the harness is on the heap and
    // not a local.
    emscripten_set_main_loop_arg(frameOf, harness, 0, false);
    return 0;
}
