#include "web/web_app.hpp"

#include "common/scene_names.hpp"
#include "common/screen_canvas.hpp"
#include "desktop/run_milestones.hpp"
#include "engagement/pro_version_marketing.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/touch_input.hpp"
#include "platform/gles/font.hpp"
#include "platform/gles/gl.hpp"
#include "platform/gles/renderer.hpp"
#include "platform/gles/screen_fit.hpp"
#include "platform/main_thread.hpp"
#include "platform/services.hpp"
#include "platform/shared/house_ads.hpp"
#include "platform/shared/review.hpp"
#include "platform/web/device.hpp"
#include "platform/web/face_on_demand.hpp"
#include "platform/web/shell.hpp"
#include "platform/web/sound.hpp"
#include "platform/web/store.hpp"
#include "platform/web/text_decoding.hpp"
#include "platform/web/vr.hpp"
#include "scenes/scenes.hpp"
#include "settings.hpp"
#include "theatre/resume_memory.hpp"

#include "platform/web/media_backend.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" void matineeShellLog(int error, const char* text);

namespace app::web {

namespace {

namespace gles = platform::gles;
namespace pw = platform::web;

// The font and the app's own files, put into the wasm file system by the site's data file.
constexpr const char* kFontPath = "/data/DejaVuSans.ttf";
constexpr double kMaxFrameStep = 0.1;

void* resolveGl(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

// A "YAW,PITCH" pair of degrees, none when it is not one.
std::optional<engine::Vec2> parseHead(const std::string& text) {
    float yaw = 0.0f;
    float pitch = 0.0f;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%f,%f%c", &yaw, &pitch, &rest) != 2)
        return std::nullopt;
    return engine::Vec2(yaw, pitch);
}

// One page's run: declared in teardown order backwards, as the desktop's run is, though a page rarely
// tears down: the store outlives the engine, the engine the services.
struct WebRun {
    WebRun();

    bool start();
    void frame(double nowMs);
    void contextLost();
    void contextRestored();
    void fetchFace(std::size_t face);
    void takeFace(std::size_t face, std::vector<std::uint8_t> bytes);
    bool makeRenderer(gles::Font& withFont);
    void turnDisplayIfAsked();

    pw::Shell shell;
    pw::WebStore store;
    std::unique_ptr<gles::Font> font;
    std::unique_ptr<gles::FontTextLayout> layout;
    // The site's faces for the scripts DejaVu Sans lacks, each fetched when a text needs it; those come
    // so far, after DejaVu Sans, make the font. The labels lay out through `watching`, which asks.
    std::vector<pw::FaceOnDemand> facesOnDemand = pw::siteFacesOnDemand();
    std::vector<gles::FontFace> faces;
    struct FaceFetch {
        WebRun* run;
        std::size_t face;
    };
    std::vector<FaceFetch> fetches;
    std::unique_ptr<pw::FaceOnDemandLayout> watching;
    std::unique_ptr<gles::Renderer> renderer;
    engine::Engine engine;
    platform::MainThreadQueue queue;
    pw::WebHeadPose head;
    pw::WebDevice device;
    /// The page has no settings file: the app's own values.
    Settings settings;
    pw::WebVrRuntime vr{device, head};
    pw::WebLinkOpener links{&engine.log()};
    std::unique_ptr<platform::shared::HouseAdvertising> ads;
    platform::shared::StorelessReviewService review{queue};
    std::unique_ptr<pw::MediaBackend> media;
    std::unique_ptr<pw::WebSoundPlayer> sound;
    // The moments a run is measured by, as the desktop logs them, timed from the page's navigation.
    app::desktop::RunMilestones milestones;
    // What our own code takes of each frame, for the page to read (window.matineeFrames).
    double frameMsTotal = 0.0;
    double frameMsMax = 0.0;
    long frames = 0;
    double lastFrameMs = -1.0;
    double saveAtMs = 0.0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // While the browser has taken the WebGL context away, the run goes on without drawing.
    std::optional<double> glLostAtMs;
    bool toldGlLost = false;
};


// What the viewer is told when the browser keeps the graphics for long.
constexpr const char* kGlLostNotice =
    "The browser took the graphics away. Tap here to reload the page: favourites and places are kept, "
    "the films are picked again";
constexpr double kGlLostNoticeAfterMs = 3000.0;

WebRun::WebRun() {
    engine.log().setSink([](const engine::LogLine& line) {
        matineeShellLog(line.level == engine::LogLevel::Error ? 1 : 0,
                          ((line.level == engine::LogLevel::Error ? "error: " : "info: ") + line.text).c_str());
    });
    store.setReporter([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error)
            engine.log().error(text);
        else
            engine.log().info(text);
    });
    store.setViewerNotice([](const std::string& text) { pw::Shell::notify(text, 10.0); });
    engine.setStore(&store);
}

bool WebRun::start() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.antialias = false;
    attributes.depth = true;
    attributes.stencil = true;
    context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine.log().error("this browser gives the page no WebGL 2");
        return false;
    }
    const char* missing = nullptr;
    if (!gles::loadGl(&resolveGl, &missing)) {
        engine.log().error(std::string("WebGL 2 lacks ") + (missing ? missing : "an entry point"));
        return false;
    }
    try {
        faces = {gles::FontFace::file(kFontPath)};
        font = std::make_unique<gles::Font>(faces);
        layout = std::make_unique<gles::FontTextLayout>(*font);
    } catch (const std::exception& e) {
        engine.log().error(e.what());
        return false;
    }
    if (!makeRenderer(*font))
        return false;
    for (std::size_t face = 0; face < facesOnDemand.size(); ++face)
        fetches.push_back({this, face});
    watching = std::make_unique<pw::FaceOnDemandLayout>(*layout, facesOnDemand,
                                                        [this](std::size_t face) { fetchFace(face); });
    engine::ui::setTextLayout(engine, watching.get());

    // No charset detector in the page: old subtitle files are read in the viewer's languages' code pages.
    settings.subtitleDecoder = pw::browserLegacyDecoder();
    ads = std::make_unique<platform::shared::HouseAdvertising>(
        engine, queue, links,
        platform::shared::HouseAdContent{.storeLink = std::string(ProVersionMarketing::kStoreLinkPrefix) +
                                                      settings.proPackageId});
    media = std::make_unique<pw::MediaBackend>(queue, &engine.log());
    sound = std::make_unique<pw::WebSoundPlayer>(engine);
    registerScenes(engine,
                   platform::Services{.videoPlayers = media->videoPlayers(),
                                      .vr = vr,
                                      .gallery = media->gallery(),
                                      .filePicker = media->filePicker(),
                                      .ads = *ads,
                                      .review = review,
                                      .links = links,
                                      .device = device},
                   settings);

    if (const auto text = pw::Shell::query("head")) {
        if (const auto angles = parseHead(*text))
            head.setHome(angles->x, angles->y);
        else
            engine.log().error("head: \"" + *text + "\" is not YAW,PITCH in degrees");
    }
    std::string firstScene(scenes::kSplash);
    if (const auto scene = pw::Shell::query("scene")) {
        if (engine.hasScene(*scene))
            firstScene = *scene;
        else
            engine.log().error("unknown scene \"" + *scene + "\"; starting at the splash screen");
    }
    engine.sceneChanged().addListener([this](const std::string&, const std::string& scene) {
        engine.log().info("scene " + scene);
        // Touches reach the flat screen's controls through this; a scene may bring its own.
        if (engine.findFirst<engine::ui::TouchInput>() == nullptr)
            engine.createObject("TouchInput").addComponent<engine::ui::TouchInput>();
    });
    engine.load(firstScene);
    return true;
}

// The page turns between frames, as a phone's display does after the app asked.
void WebRun::turnDisplayIfAsked() {
    if (device.requestedOrientation() == device.orientation())
        return;
    shell.setHeadset(device.requestedOrientation() == platform::Orientation::Landscape);
    device.turnDisplay();
}

void WebRun::frame(double nowMs) {
    const double startMs = emscripten_get_now();
    const double dt = lastFrameMs < 0.0 ? 1.0 / 60.0 : std::clamp((nowMs - lastFrameMs) / 1000.0, 0.0, kMaxFrameStep);
    lastFrameMs = nowMs;
    turnDisplayIfAsked();
    shell.fitCanvas();
    const int width = shell.width();
    const int height = shell.height();
    vr.setDrawableSize(width, height);
    const bool stereo = vr.isRunning();
    const std::optional<engine::Vec2> canvas = stereo ? std::nullopt : screenCanvasSize(engine);
    shell.apply(engine.input(), head, stereo, [&](const engine::Vec2& at) {
        return canvas ? gles::ScreenFit::of(*canvas, width, height).toCanvas(at) : at;
    });
    queue.runPending(&engine.log());
    engine.step(static_cast<float>(dt));
    sound->update();
    if (glLostAtMs) {
        if (!toldGlLost && nowMs - *glLostAtMs >= kGlLostNoticeAfterMs) {
            toldGlLost = true;
            pw::Shell::notify(kGlLostNotice, 0.0, true);
        }
    } else {
        media->update();
        renderer->render(engine, gles::View{.width = width,
                                            .height = height,
                                            .stereo = vr.isRunning(),
                                            .eyeSeparation = settings.eyeSeparation,
                                            .lensDistortion = vr.isRunning()});
    }
    // The page may close at any moment without a word: changes are written within a second.
    if (store.dirty() && nowMs >= saveAtMs) {
        store.save();
        saveAtMs = nowMs + 1000.0;
    }
    // The browser draws the frame after this returns, so "shown" is as near as the page can tell.
    const double endMs = emscripten_get_now();
    for (const std::string& line : milestones.afterFrame(engine, endMs / 1000.0))
        engine.log().info(line);
    frameMsTotal += endMs - startMs;
    frameMsMax = std::max(frameMsMax, endMs - startMs);
    ++frames;
    if (frames % 30 == 0)
        EM_ASM(
            {
                var figures = window.matineeFrames = window.matineeFrames || {};
                figures.frames = $0;
                figures.totalMs = $1;
                figures.maxMs = $2;
            },
            frames, frameMsTotal, frameMsMax);
}

void WebRun::contextLost() {
    engine.log().error("the browser took the WebGL context away; waiting for it back");
    glLostAtMs = emscripten_get_now();
    // Its names belong to the lost context: deleted now they reach nothing, as the browser drops
    // every call then; deleted in the context given back, each would be an error of that context.
    renderer.reset();
    // The viewer may reload rather than wait.
    store.save();
}

// Everything the renderer had in the lost context is made again: a new renderer uploads the textures
// it is given anew (those that gave their pixels away make them again), and the players make theirs.
void WebRun::contextRestored() {
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine.log().error("the WebGL context came back but cannot be used");
        return;
    }
    if (!makeRenderer(*font))
        return;
    media->contextRestored();
    glLostAtMs.reset();
    if (std::exchange(toldGlLost, false))
        pw::Shell::hideNotice(kGlLostNotice);
    engine.log().info("the WebGL context is back; drawing again");
}

bool WebRun::makeRenderer(gles::Font& withFont) {
    try {
        renderer = std::make_unique<gles::Renderer>(withFont);
        return true;
    } catch (const std::exception& e) {
        engine.log().error(std::string("the renderer cannot be made: ") + e.what());
        return false;
    }
}

void WebRun::fetchFace(std::size_t face) {
    const std::string& file = facesOnDemand[face].file;
    engine.log().info("fetching " + file + " for a text in its scripts");
    emscripten_async_wget_data(
        file.c_str(), &fetches[face],
        [](void* user, void* data, int size) {
            const auto* fetch = static_cast<const FaceFetch*>(user);
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            fetch->run->takeFace(fetch->face, std::vector<std::uint8_t>(bytes, bytes + size));
        },
        [](void* user) {
            const auto* fetch = static_cast<const FaceFetch*>(user);
            fetch->run->engine.log().error("cannot fetch " + fetch->run->facesOnDemand[fetch->face].file +
                                           "; its scripts show boxes");
        });
}

// A font with the face too replaces the one before: the labels measure with it from now on and a new
// renderer draws from its atlas (the old one goes first, as it draws from the old font).
void WebRun::takeFace(std::size_t face, std::vector<std::uint8_t> bytes) {
    const std::string& file = facesOnDemand[face].file;
    if (glLostAtMs) {
        // Without a context no renderer can be made; the face waits for the next text that needs it.
        watching->askAgain(face);
        return;
    }
    std::vector<gles::FontFace> withFace = faces;
    withFace.push_back(gles::FontFace::memory(file, std::move(bytes)));
    std::unique_ptr<gles::Font> next;
    try {
        next = std::make_unique<gles::Font>(withFace);
    } catch (const std::exception& e) {
        engine.log().error(e.what());
        return;
    }
    auto nextLayout = std::make_unique<gles::FontTextLayout>(*next);
    if (!makeRenderer(*next))
        return;
    watching->setInner(*nextLayout);
    // Set again so that every label is laid out anew with the face.
    engine::ui::setTextLayout(engine, watching.get());
    faces = std::move(withFace);
    layout = std::move(nextLayout);
    font = std::move(next);
    engine.log().info("drawing with " + file + " too");
}

EM_BOOL onContextLost(int, const void*, void* user) {
    static_cast<WebRun*>(user)->contextLost();
    // Taken as the page's wish to have the context back, which the browser grants only then.
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* user) {
    static_cast<WebRun*>(user)->contextRestored();
    return EM_TRUE;
}

// A page going out of sight may never come back (the phone closes the tab, or the browser drops it):
// whatever changed is written now, as frames stop with it.
EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    if (event->hidden) {
        auto* run = static_cast<WebRun*>(user);
        rememberFilmPositions(run->engine);
        run->store.save();
    }
    return EM_FALSE;
}

EM_BOOL onAnimationFrame(double nowMs, void* user) {
    static_cast<WebRun*>(user)->frame(nowMs);
    return EM_TRUE;
}

} // namespace

void runWebApp() {
    // The run lives as long as the page; the browser calls its frames after main has returned.
    auto* run = new WebRun(); // NOLINT(cppcoreguidelines-owning-memory): owned by the page
    if (!run->start())
        return;
    emscripten_set_visibilitychange_callback(run, EM_FALSE, &onVisibilityChange);
    emscripten_set_webglcontextlost_callback("#canvas", run, EM_FALSE, &onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", run, EM_FALSE, &onContextRestored);
    emscripten_request_animation_frame_loop(&onAnimationFrame, run);
}

} // namespace app::web
