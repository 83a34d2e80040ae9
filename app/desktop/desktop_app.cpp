#include "desktop/desktop_app.hpp"

#include "desktop/desktop_services.hpp"
#include "desktop/log_text.hpp"
#include "desktop/run_milestones.hpp"
#include "desktop/run_schedule.hpp"
#include "desktop/store_mergers.hpp"

#include "common/scene_names.hpp"
#include "common/screen_canvas.hpp"
#include "engine/engine.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/touch_input.hpp"
#include "platform/desktop/font_find.hpp"
#include "platform/desktop/frame_limiter.hpp"
#include "platform/desktop/input_mapper.hpp"
#include "platform/desktop/json_store.hpp"
#include "platform/desktop/window.hpp"
#include "platform/gles/font.hpp"
#include "platform/gles/renderer.hpp"
#include "scenes/scenes.hpp"
#include "theatre/head_tracking_lock.hpp"
#include "theatre/resume_memory.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

// The window's GL context is SDL's, and mpv's renderer must resolve GL functions as the window did.
// Declared here since SDL's headers stay private to the desktop platform library.
extern "C" void* SDL_GL_GetProcAddress(const char* proc); // NOLINT(readability-identifier-naming): SDL's name

namespace app::desktop {

static_assert(platform::desktop::InputMapper::kShakeAcceleration *
                      platform::desktop::InputMapper::kShakeAcceleration >
                  HeadTrackingLock::kShakeThreshold,
              "a shake from the keyboard or the mouse must pass the theatre's threshold");

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxFrameStep = 0.1;

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printError(const std::string& line) {
    std::fprintf(stderr, "matinee: %s\n", line.c_str());
}

double cpuSeconds(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0.0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// F2's file: the pictures folder (or the home folder), named by the local time, never over another.
std::string keyScreenshotPath() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder = pictures && pictures[0] ? pictures : (home && home[0] ? home : ".");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("matinee-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (std::string("matinee-") + stamp + "-" + std::to_string(n) + ".png");
    return path.string();
}

long maxRssKilobytes() {
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

std::filesystem::path workingDirectory() {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::filesystem::path("/") : cwd;
}

// The store comes before the engine and goes after it. What it has to say while loading waits for the
// engine's log; from then on its problems go to that log, and back to stderr before the engine goes.
class StoreReporting {
public:
    using Line = std::pair<engine::LogLevel, std::string>;

    /// A reporter that keeps the lines for later.
    static platform::desktop::JsonStore::Reporter keepIn(std::vector<Line>& lines) {
        return [&lines](engine::LogLevel level, std::string_view text) { lines.emplace_back(level, text); };
    }

    StoreReporting(platform::desktop::JsonStore* store, engine::Engine& engine, const std::vector<Line>& kept)
        : m_store(store) {
        const auto report = [&engine](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error)
                engine.log().error(std::string(text));
            else
                engine.log().info(std::string(text));
        };
        for (const auto& [level, text] : kept)
            report(level, text);
        if (m_store != nullptr)
            m_store->setReporter(report);
    }
    ~StoreReporting() {
        if (m_store != nullptr)
            m_store->setReporter({});
    }
    StoreReporting(const StoreReporting&) = delete;
    StoreReporting& operator=(const StoreReporting&) = delete;

private:
    platform::desktop::JsonStore* m_store;
};

std::string sceneList() {
    std::string names = std::string(scenes::kSplash) + ", " + std::string(scenes::kStorageAccess) + ", " +
                        std::string(scenes::kMovieSelection) + ", " + std::string(scenes::kTheatreSelection);
    for (std::string_view theatre : scenes::kTheatres)
        names += ", " + std::string(theatre);
    return names;
}

namespace pd = platform::desktop;
namespace gles = platform::gles;

// The store, if there is a folder for it; what it says while loading waits in `lines`.
std::unique_ptr<pd::JsonStore> openStore(std::vector<StoreReporting::Line>& lines) {
    const auto storePath = storePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!storePath)
        return nullptr;
    auto store = std::make_unique<pd::JsonStore>(*storePath, StoreReporting::keepIn(lines));
    addStoreMergers(*store);
    return store;
}

// What the frame loop carries from one frame to the next, and the figures of the run.
struct FrameLoop {
    FrameLoop(const CommandLine& commandLine, const DesktopSettings& settings)
        : schedule(commandLine.screenshots, commandLine.quitAfter), limiter(settings.frameCap),
          lensDistortion(settings.lensDistortion),
          firstStep(1.0 / (settings.frameCap > 0 ? settings.frameCap : 60)) {}

    /// The time step of the frame starting now; the frame before it goes into the figures.
    double startFrame() {
        const Clock::time_point frameStart = Clock::now();
        const double elapsed = std::chrono::duration<double>(frameStart - lastStart).count();
        const double dt = stats.frames == 0 ? firstStep : std::clamp(elapsed, 0.0, kMaxFrameStep);
        if (stats.frames > 0)
            stats.countFrameTime(elapsed, changedScene, firstStep);
        lastStart = frameStart;
        return dt;
    }

    /// The "stats ..." line, once the last frame is over.
    void printStats() {
        stats.seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
        stats.cpuSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
        stats.mainCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart;
        stats.maxRssKilobytes = maxRssKilobytes();
        printLine(formatStats(stats));
    }

    RunSchedule schedule;
    pd::FrameLimiter limiter;
    bool lensDistortion;
    int status = 0;
    RunStats stats;
    RunMilestones milestones;
    const double processCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point runStart = Clock::now();
    Clock::time_point lastStart = runStart;
    // The frame interval aimed at, and the first frame's time step.
    const double firstStep;
    // A frame that builds a scene, turns the display or warms the renderer up is long by nature; it is
    // counted apart, so that the longest frame tells of stalls in between.
    bool changedScene = false;
};

// One run of the program, in the steps it takes: the store and the engine's log (on construction), the
// services and the first scene's name, the window, the first scene, the frames, and the close.
struct DesktopRun {
    DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    /// The scene to start in, the services up and the scenes registered; none, after saying why, for a
    /// name that is no scene.
    std::optional<std::string> startServices(const CommandLine& commandLine, const DesktopSettings& settings);
    /// Opens the window, the font and the renderer; false, after saying why, when one cannot open.
    bool openWindow(const CommandLine& commandLine);
    void loadFirstScene(const std::string& firstScene);
    /// One frame; false once the run is over.
    bool runFrame(FrameLoop& loop, const DesktopSettings& settings, Clock::time_point programStart);
    void close();

    // Within a frame.
    void toggleLensDistortion(FrameLoop& loop);
    /// Turns the window when the app asked the display to turn; whether it did.
    bool turnDisplayIfAsked();
    void stepEngine(double dt, int width, int height);
    void takeScreenshots(FrameLoop& loop, bool keyPressed, double appTime, int width, int height);

    // The declaration order is the teardown order backwards: the services before the engine, the
    // engine (whose video players hold GL objects) before the renderer and the window, and the store,
    // which the engine writes to until its last object goes, after everything.
    std::vector<StoreReporting::Line> storeLines;
    std::unique_ptr<pd::JsonStore> store;
    std::unique_ptr<pd::Window> window;
    std::unique_ptr<gles::Font> font;
    std::unique_ptr<gles::FontTextLayout> layout;
    std::unique_ptr<gles::Renderer> renderer;

    // Built before the window so that a wrong scene name ends the run before anything opens.
    engine::Engine engine;
    std::optional<StoreReporting> storeReporting;
    pd::InputMapper mapper;
    std::unique_ptr<DesktopServices> services;
    int sceneLoads = 0;
};

DesktopRun::DesktopRun()
    : store(openStore(storeLines)), mapper([this](bool relative) {
          if (window)
              window->setRelativeMouse(relative);
      }) {
    engine.log().setSink([](const engine::LogLine& line) {
        // Lines carry file names, which may hold line feeds and escape sequences of their own.
        std::fprintf(stderr, "%s: %s\n", line.level == engine::LogLevel::Error ? "error" : "info",
                     escapeLogText(line.text).c_str());
    });
    storeReporting.emplace(store.get(), engine, storeLines);
    if (store)
        engine.setStore(store.get());
    else
        engine.log().error(
            "no folder for the store (neither XDG_DATA_HOME nor HOME is an absolute path): favourites "
            "last until the program ends");
}

std::optional<std::string> DesktopRun::startServices(const CommandLine& commandLine,
                                                     const DesktopSettings& settings) {
    if (commandLine.head)
        mapper.headPose().setHome(commandLine.head->yaw, commandLine.head->pitch);

    services = std::make_unique<DesktopServices>(engine, mapper.headPose(), platform::Orientation::Portrait,
                                                 planServices(commandLine, settings, workingDirectory()),
                                                 ServicesOptions{.resolveGl = SDL_GL_GetProcAddress});
    if (services->plan().media == MediaBackend::Simulated)
        engine.log().info("media: simulated videos with a test pattern");
    Settings sceneSettings = settings.app;
    sceneSettings.lightsUpWhenSeated = commandLine.lightsUp;
    registerScenes(engine, services->services(), sceneSettings);
    const std::string firstScene = commandLine.scene.value_or(std::string(scenes::kSplash));
    if (!engine.hasScene(firstScene)) {
        printError("unknown scene \"" + firstScene + "\"; the scenes are " + sceneList());
        return std::nullopt;
    }
    if (commandLine.scene)
        services->pretendPicked();
    return firstScene;
}

bool DesktopRun::openWindow(const CommandLine& commandLine) {
    try {
        window =
            std::make_unique<pd::Window>(pd::WindowOptions{.landscapeWidth = commandLine.windowWidth,
                                                           .landscapeHeight = commandLine.windowHeight,
                                                           .orientation = services->device.orientation()});
        const auto fontPath = pd::findFontFile("DejaVu Sans");
        if (!fontPath)
            throw std::runtime_error("no font for the family \"DejaVu Sans\" (install fonts-dejavu-core)");
        // File names come in any script: what DejaVu Sans lacks (kana, CJK) comes from the faces
        // fontconfig has for it. A fallback that does not load costs its script, not the window.
        std::vector<gles::FontFace> faces{gles::FontFace::file(*fontPath)};
        for (const pd::FontFile& fallback : pd::findFallbackFonts(*fontPath))
            faces.push_back(gles::FontFace::file(fallback.path, fallback.index));
        try {
            font = std::make_unique<gles::Font>(faces);
            engine.log().info("font: " + *fontPath + " and " + std::to_string(faces.size() - 1) +
                              " fallback faces");
        } catch (const std::exception& e) {
            engine.log().error(std::string("font: ") + e.what() + "; drawing with " + *fontPath + " alone");
            font = std::make_unique<gles::Font>(*fontPath);
        }
        layout = std::make_unique<gles::FontTextLayout>(*font);
        renderer = std::make_unique<gles::Renderer>(*font);
    } catch (const std::exception& e) {
        printError(e.what());
        return false;
    }
    engine.log().info("window: " + window->description());
    engine::ui::setTextLayout(engine, layout.get());
    return true;
}

void DesktopRun::loadFirstScene(const std::string& firstScene) {
    engine.sceneChanged().addListener([this](const std::string&, const std::string& scene) {
        ++sceneLoads;
        printLine("scene " + scene);
        // Touches reach the flat screen's controls through this; a scene may bring its own.
        if (engine.findFirst<engine::ui::TouchInput>() == nullptr)
            engine.createObject("TouchInput").addComponent<engine::ui::TouchInput>();
    });
    engine.load(firstScene);
}

bool DesktopRun::runFrame(FrameLoop& loop, const DesktopSettings& settings, Clock::time_point programStart) {
    const double dt = loop.startFrame();
    const int loadsBefore = sceneLoads;
    const double appCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);

    window->pollEvents(mapper);
    const pd::ShellCommands commands = mapper.takeCommands();
    if (commands.quit)
        return false;
    if (commands.toggleLensDistortion)
        toggleLensDistortion(loop);
    const bool turned = turnDisplayIfAsked();
    const int width = window->drawableWidth();
    const int height = window->drawableHeight();
    stepEngine(dt, width, height);
    loop.stats.appCpuSeconds += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - appCpuStart;
    ++loop.stats.frames;

    renderer->render(engine, gles::View{.width = width,
                                      .height = height,
                                      .stereo = services->vr.isRunning(),
                                      .eyeSeparation = settings.app.eyeSeparation,
                                      .lensDistortion = loop.lensDistortion});

    const double appTime = static_cast<double>(engine.timeMicros()) * 1e-6;
    takeScreenshots(loop, commands.screenshot, appTime, width, height);
    window->swap();
    for (const std::string& line : loop.milestones.afterFrame(
             engine, std::chrono::duration<double>(Clock::now() - programStart).count()))
        engine.log().info(line);
    if (loop.schedule.finished(appTime))
        return false;
    loop.changedScene = turned || sceneLoads != loadsBefore || renderer->stats().warmedUp;
    std::this_thread::sleep_until(loop.limiter.deadline(Clock::now()));
    return true;
}

void DesktopRun::toggleLensDistortion(FrameLoop& loop) {
    loop.lensDistortion = !loop.lensDistortion;
    engine.log().info(std::string("lens distortion ") + (loop.lensDistortion ? "on" : "off"));
}

// The display turns between frames, as a phone does after the app asked.
bool DesktopRun::turnDisplayIfAsked() {
    if (services->device.requestedOrientation() == services->device.orientation())
        return false;
    window->setOrientation(services->device.requestedOrientation());
    services->device.turnDisplay();
    mapper.forgetPointer();
    mapper.setWindow(window->width(), window->height(), window->drawableWidth(), window->drawableHeight());
    return true;
}

void DesktopRun::stepEngine(double dt, int width, int height) {
    services->vr.setDrawableSize(width, height);
    const bool stereoBefore = services->vr.isRunning();
    mapper.setStereo(stereoBefore);
    mapper.setScreenCanvas(stereoBefore ? std::nullopt : screenCanvasSize(engine));
    mapper.apply(engine.input());
    services->beforeStep();
    engine.step(static_cast<float>(dt));
    mapper.follow(engine.input());
    services->afterStep();
}

// The screenshots due at `appTime` and F2's, all of the frame just drawn; one that cannot be written
// fails the run.
void DesktopRun::takeScreenshots(FrameLoop& loop, bool keyPressed, double appTime, int width, int height) {
    std::vector<ScreenshotRequest> shots = loop.schedule.due(appTime);
    if (keyPressed)
        shots.push_back({appTime, keyScreenshotPath()});
    if (shots.empty())
        return;
    const std::vector<std::uint8_t> pixels = renderer->readPixels(width, height);
    for (const ScreenshotRequest& shot : shots) {
        if (gles::writePng(shot.path, width, height, pixels)) {
            printLine("screenshot " + shot.path + " scene=" + engine.activeSceneName());
        } else {
            printError("cannot write the screenshot " + shot.path);
            loop.status = 1;
        }
    }
}

void DesktopRun::close() {
    // Saved now, while its problems still reach the log; the store saves again only if the engine's
    // last objects change it on their way out. The film on the screen is where it was left.
    rememberFilmPositions(engine);
    if (store)
        store->save();
    engine::ui::setTextLayout(engine, nullptr);
    services.reset();
}

} // namespace

int runDesktopApp(const CommandLine& commandLine, const DesktopSettings& settings) {
    const Clock::time_point programStart = Clock::now();
    DesktopRun run;
    const std::optional<std::string> firstScene = run.startServices(commandLine, settings);
    if (!firstScene)
        return 2;
    if (!run.openWindow(commandLine))
        return 1;
    run.loadFirstScene(*firstScene);

    FrameLoop loop(commandLine, settings);
    while (run.runFrame(loop, settings, programStart)) {
    }
    loop.printStats();
    run.close();
    return loop.status;
}

} // namespace app::desktop
