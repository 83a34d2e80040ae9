#include "desktop/desktop_app.hpp"

#include "desktop/desktop_services.hpp"
#include "desktop/log_text.hpp"
#include "desktop/run_milestones.hpp"
#include "desktop/run_schedule.hpp"

#include "engine/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/touch_input.hpp"
#include "platform/desktop/font.hpp"
#include "platform/desktop/frame_limiter.hpp"
#include "platform/desktop/input_mapper.hpp"
#include "platform/desktop/json_store.hpp"
#include "platform/desktop/renderer.hpp"
#include "platform/desktop/window.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "theatre/head_tracking_lock.hpp"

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
extern "C" void* SDL_GL_GetProcAddress(const char* proc);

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

// The screen-space canvas that the flat screen shows, in canvas units; none when there is none.
std::optional<engine::Vec2> screenCanvasSize(engine::Engine& engine) {
    for (engine::ui::Canvas* canvas : engine::ui::activeCanvases(engine))
        if (canvas->isRoot() && canvas->space == engine::ui::CanvasSpace::Screen)
            if (const auto* rect = canvas->object().getComponent<engine::ui::UiRect>())
                return rect->rect().size();
    return std::nullopt;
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

} // namespace

int runDesktopApp(const CommandLine& commandLine, const DesktopSettings& settings) {
    namespace pd = platform::desktop;

    const Clock::time_point programStart = Clock::now();

    // The declaration order is the teardown order backwards: the services before the engine, the
    // engine (whose video players hold GL objects) before the renderer and the window, and the store,
    // which the engine writes to until its last object goes, after everything.
    std::vector<StoreReporting::Line> storeLines;
    std::unique_ptr<pd::JsonStore> store;
    if (const auto storePath = storePathFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")))
        store = std::make_unique<pd::JsonStore>(*storePath, StoreReporting::keepIn(storeLines));
    std::unique_ptr<pd::Window> window;
    std::unique_ptr<pd::Font> font;
    std::unique_ptr<pd::FontTextLayout> layout;
    std::unique_ptr<pd::Renderer> renderer;

    // Built before the window so that a wrong scene name ends the run before anything opens.
    engine::Engine engine;
    engine.log().setSink([](const engine::LogLine& line) {
        // Lines carry file names, which may hold line feeds and escape sequences of their own.
        std::fprintf(stderr, "%s: %s\n", line.level == engine::LogLevel::Error ? "error" : "info",
                     escapeLogText(line.text).c_str());
    });
    const StoreReporting storeReporting(store.get(), engine, storeLines);
    if (store)
        engine.setStore(store.get());
    else
        engine.log().error(
            "no folder for the store (neither XDG_DATA_HOME nor HOME is an absolute path): favourites "
            "last until the program ends");
    pd::InputMapper mapper([&window](bool relative) {
        if (window)
            window->setRelativeMouse(relative);
    });
    if (commandLine.head)
        mapper.headPose().setHome(commandLine.head->yaw, commandLine.head->pitch);

    auto services =
        std::make_unique<DesktopServices>(engine, mapper.headPose(), platform::Orientation::Portrait,
                                          planServices(commandLine, settings, workingDirectory()),
                                          ServicesOptions{.resolveGl = SDL_GL_GetProcAddress});
    if (services->plan().media == MediaBackend::Simulated)
        engine.log().info("media: simulated videos with a test pattern");
    registerScenes(engine, services->services(), settings.app);
    const std::string firstScene = commandLine.scene.value_or(std::string(scenes::kSplash));
    if (!engine.hasScene(firstScene)) {
        printError("unknown scene \"" + firstScene + "\"; the scenes are " + sceneList());
        return 2;
    }
    if (commandLine.scene)
        services->pretendPicked();

    try {
        window =
            std::make_unique<pd::Window>(pd::WindowOptions{.landscapeWidth = commandLine.windowWidth,
                                                           .landscapeHeight = commandLine.windowHeight,
                                                           .orientation = services->device.orientation()});
        const auto fontPath = pd::Font::find("DejaVu Sans");
        if (!fontPath)
            throw std::runtime_error("no font for the family \"DejaVu Sans\" (install fonts-dejavu-core)");
        font = std::make_unique<pd::Font>(*fontPath);
        layout = std::make_unique<pd::FontTextLayout>(*font);
        renderer = std::make_unique<pd::Renderer>(*font);
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    engine.log().info("window: " + window->description());
    engine::ui::setTextLayout(engine, layout.get());

    int sceneLoads = 0;
    engine.sceneChanged().addListener([&engine, &sceneLoads](const std::string&, const std::string& scene) {
        ++sceneLoads;
        printLine("scene " + scene);
        // Touches reach the flat screen's controls through this; a scene may bring its own.
        if (engine.findFirst<engine::ui::TouchInput>() == nullptr)
            engine.createObject("TouchInput").addComponent<engine::ui::TouchInput>();
    });
    engine.load(firstScene);

    RunSchedule schedule(commandLine.screenshots, commandLine.quitAfter);
    pd::FrameLimiter limiter(settings.frameCap);
    bool lensDistortion = settings.lensDistortion;
    int status = 0;
    RunStats stats;
    RunMilestones milestones;
    const double processCpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double mainCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point runStart = Clock::now();
    Clock::time_point lastStart = runStart;
    // The frame interval aimed at, and the first frame's time step.
    const double firstStep = 1.0 / (settings.frameCap > 0 ? settings.frameCap : 60);
    // A frame that builds a scene, turns the display or warms the renderer up is long by nature; it is
    // counted apart, so that the longest frame tells of stalls in between.
    bool changedScene = false;

    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        const double elapsed = std::chrono::duration<double>(frameStart - lastStart).count();
        const double dt = stats.frames == 0 ? firstStep : std::clamp(elapsed, 0.0, kMaxFrameStep);
        if (stats.frames > 0)
            stats.countFrameTime(elapsed, changedScene, firstStep);
        lastStart = frameStart;
        const int loadsBefore = sceneLoads;
        bool turned = false;
        const double appCpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);

        window->pollEvents(mapper);
        const pd::ShellCommands commands = mapper.takeCommands();
        if (commands.quit)
            break;
        if (commands.toggleLensDistortion) {
            lensDistortion = !lensDistortion;
            engine.log().info(std::string("lens distortion ") + (lensDistortion ? "on" : "off"));
        }
        // The display turns between frames, as a phone does after the app asked.
        if (services->device.requestedOrientation() != services->device.orientation()) {
            window->setOrientation(services->device.requestedOrientation());
            turned = true;
            services->device.turnDisplay();
            mapper.forgetPointer();
            mapper.setWindow(window->width(), window->height(), window->drawableWidth(),
                             window->drawableHeight());
        }
        const int width = window->drawableWidth();
        const int height = window->drawableHeight();
        services->vr.setDrawableSize(width, height);
        const bool stereoBefore = services->vr.isRunning();
        mapper.setStereo(stereoBefore);
        mapper.setScreenCanvas(stereoBefore ? std::nullopt : screenCanvasSize(engine));
        mapper.apply(engine.input());
        services->beforeStep();
        engine.step(static_cast<float>(dt));
        mapper.follow(engine.input());
        services->afterStep();
        stats.appCpuSeconds += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - appCpuStart;
        ++stats.frames;

        renderer->render(engine, pd::View{.width = width,
                                          .height = height,
                                          .stereo = services->vr.isRunning(),
                                          .eyeSeparation = settings.eyeSeparation,
                                          .lensDistortion = lensDistortion});

        const double appTime = static_cast<double>(engine.timeMicros()) * 1e-6;
        std::vector<ScreenshotRequest> shots = schedule.due(appTime);
        if (commands.screenshot)
            shots.push_back({appTime, keyScreenshotPath()});
        if (!shots.empty()) {
            const std::vector<std::uint8_t> pixels = renderer->readPixels(width, height);
            for (const ScreenshotRequest& shot : shots) {
                if (pd::writePng(shot.path, width, height, pixels)) {
                    printLine("screenshot " + shot.path + " scene=" + engine.activeSceneName());
                } else {
                    printError("cannot write the screenshot " + shot.path);
                    status = 1;
                }
            }
        }
        window->swap();
        for (const std::string& line : milestones.afterFrame(
                 engine, std::chrono::duration<double>(Clock::now() - programStart).count()))
            engine.log().info(line);
        if (schedule.finished(appTime))
            break;
        changedScene = turned || sceneLoads != loadsBefore || renderer->stats().warmedUp;
        std::this_thread::sleep_until(limiter.deadline(Clock::now()));
    }

    stats.seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    stats.cpuSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    stats.mainCpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart;
    stats.maxRssKilobytes = maxRssKilobytes();
    printLine(formatStats(stats));

    // Saved now, while its problems still reach the log; the store saves again only if the engine's
    // last objects change it on their way out.
    if (store)
        store->save();
    engine::ui::setTextLayout(engine, nullptr);
    services.reset();
    return status;
}

} // namespace app::desktop
