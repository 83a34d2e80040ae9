/*
 * Runs the thumbnail service end to end on small videos made with ffmpeg, then checks its cache
 * folder and cache key on their own. A request returns a placeholder texture at revision 1; the
 * work happens off the calling thread, and its result reaches the texture, at revision 2, only
 * when the test runs the main-thread queue. The tests therefore request, pump until settled, and
 * then read the texture and the service's counters of decodes, cache hits and failures. The videos
 * are shared by the suite, while each test has a cache folder of its own, so the counters start
 * from a cold cache.
 */
#include "platform/desktop/thumbnails.hpp"

#include "media/thumbnail_maker.hpp"

#include "engine/log.hpp"
#include "platform/desktop/process.hpp"
#include "platform/main_thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::desktop::Process;
using platform::desktop::ThumbnailOptions;
using platform::desktop::ThumbnailService;
using Clock = std::chrono::steady_clock;

namespace {

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Videos made once for the whole suite with ffmpeg; the suite skips when ffmpeg is missing.
struct Fixtures {
    fs::path dir;
    std::string wide;     // 320x180, 2 s of testsrc2
    std::string tall;     // 180x320
    std::string twoTone;  // white top half, black bottom half
    std::string notVideo; // text
    // Empty when every video was made; otherwise the first failure, which each test of the suite
    // gives as its reason to skip.
    std::string error;
};

// Tells the cleanup whether fixtures() ever ran. Without it, a run that filters these tests out
// would make the videos at the end only to delete them.
bool fixturesMade = false;

// The videos are made on the first call, inside the initializer of a function-local static, so
// later calls return the same paths at no cost.
Fixtures& fixtures() {
    static Fixtures f = [] {
        fixturesMade = true;
        Fixtures made;
        // The process id keeps two test runs on one machine out of each other's folder.
        made.dir = fs::temp_directory_path() / ("matinee-thumbs-" + std::to_string(::getpid()));
        fs::create_directories(made.dir);
        auto video = [&](const std::string& name, const std::string& source) {
            const std::string out = (made.dir / name).string();
            const auto result = Process::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                                              "-c:v", "libvpx", "-b:v", "400k", out});
            // Only the first failure is kept, since later ones often share its cause.
            if (!result.succeeded() && made.error.empty())
                made.error = "ffmpeg could not make " + name + ": " + result.error + result.err;
            return out;
        };
        // The names hold spaces, an apostrophe and a leading dash, so they have to travel as
        // single, unquoted arguments both here and in the service.
        made.wide = video("wide clip's.webm", "testsrc2=size=320x180:rate=25:duration=2");
        made.tall = video("-tall.webm", "testsrc2=size=180x320:rate=25:duration=2");
        made.twoTone = video("two tone.webm", "color=c=black:s=320x180:d=2,"
                                              "drawbox=x=0:y=0:w=320:h=90:color=white:t=fill");
        made.notVideo = (made.dir / "notes.webm").string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // any test asks for the file.
        std::ofstream(made.notVideo) << "not a video at all\n";
        return made;
    }();
    return f;
}

// Removes the videos and caches once every test has run.
struct FixtureCleanup : ::testing::Environment {
    void TearDown() override {
        if (fixturesMade)
            fs::remove_all(fixtures().dir);
    }
};
// Registered during static initialization, before the tests run. GoogleTest owns the object and
// deletes it; the pointer exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kFixtureCleanup =
    ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

class Thumbnails : public ::testing::Test {
protected:
    // The skip returns from SetUp and the test body does not run, so tests can rely on the videos
    // being there.
    void SetUp() override {
        if (!fixtures().error.empty())
            GTEST_SKIP() << fixtures().error;
        cacheDir = fixtures().dir / (std::string("cache-") + testName());
        // A leftover cache would turn expected decodes into cache hits. The folder is not created
        // again here: that is left to the service, and some tests check that it stays absent.
        fs::remove_all(cacheDir);
    }

    static const char* testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    ThumbnailOptions options() const { return {.cacheDirectory = cacheDir.string()}; }

    // Runs the queue until `done` holds (or a generous guard against a hang runs out), keeping the
    // longest single run.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto guard = Clock::now() + std::chrono::seconds(60);
        // The condition is tested before each run, so one that already holds runs nothing from the
        // queue.
        while (!done()) {
            if (Clock::now() > guard)
                return false;
            const auto start = Clock::now();
            // Results are delivered here, on the test's own thread, which plays the main thread.
            queue.runPending(&log);
            longestPump = std::max(longestPump, Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until the worker is idle and every result posted has run.
    bool settle(ThumbnailService& service) {
        // The worker's count is read first. The other way round, a result posted between the two
        // reads could be missed, with both counts seen as zero.
        return pumpUntil([&] { return service.pending() == 0 && queue.pending() == 0; });
    }

    // True only for the exact placeholder size with each pixel in one of its two colours, so a
    // real picture fails on its first other colour.
    static bool isPlaceholder(const engine::Texture& t) {
        if (t.width != ThumbnailService::kPlaceholderWidth ||
            t.height != ThumbnailService::kPlaceholderHeight)
            return false;
        for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
            // Packed with red in the highest byte and alpha in the lowest, to match the constants:
            // 0x12, 0x34, 0x56, 0xff becomes 0x123456ff.
            const std::uint32_t c = std::uint32_t(t.rgba[i]) << 24 | std::uint32_t(t.rgba[i + 1]) << 16 |
                                    std::uint32_t(t.rgba[i + 2]) << 8 | t.rgba[i + 3];
            if (c != ThumbnailService::kPlaceholderFill && c != ThumbnailService::kPlaceholderEdge)
                return false;
        }
        return true;
    }
    // Counts by red, green and blue alone; alpha is left out.
    static std::size_t distinctColours(const engine::Texture& t) {
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4)
            colours.insert(std::uint32_t(t.rgba[i]) << 16 | std::uint32_t(t.rgba[i + 1]) << 8 |
                           t.rgba[i + 2]);
        return colours.size();
    }
    // Averages the red channel only, which is enough for black and white. Row 0 is the bottom of
    // the picture.
    static double rowBrightness(const engine::Texture& t, int row) {
        double sum = 0;
        for (int x = 0; x < t.width; ++x)
            sum += t.rgba[(static_cast<std::size_t>(row) * t.width + x) * 4];
        return sum / t.width;
    }

    fs::path cacheDir;
    // The queue and the log belong to the fixture and each service is local to a test, so both
    // outlive the services that hold on to them.
    platform::MainThreadQueue queue;
    engine::Log log;
    // The longest single run over all the pumping in one test, not just the last call.
    Clock::duration longestPump{};
};

TEST_F(Thumbnails, APictureReplacesThePlaceholderOnALaterPump) {
    ThumbnailService service(queue, &log, options());
    struct Case {
        const std::string* path;
        int maxSize;
        int width;
        int height;
    };
    // The longer side is brought to maxSize and the other follows the shape: 320x180 at 100 gives
    // 100 x 56.25, hence 56. With -1 the longer side comes out at 192. The checks allow one pixel
    // for rounding.
    const Case cases[] = {
        {&fixtures().wide, -1, 192, 108},
        {&fixtures().wide, 100, 100, 56},
        {&fixtures().tall, -1, 108, 192},
        {&fixtures().tall, 64, 36, 64},
    };
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const Case& c : cases) {
        auto texture = service.request(*c.path, c.maxSize, -1.0);
        ASSERT_TRUE(texture);
        // There is no race with the worker here: a finished picture waits in the queue, and
        // nothing runs the queue before settle().
        EXPECT_TRUE(isPlaceholder(*texture)) << "a placeholder at once, never inside the call";
        EXPECT_EQ(texture->revision, 1u);
        // rfind with position 0 matches only at the start, so this is a prefix test; whatever
        // follows the path in the name is left open.
        EXPECT_EQ(texture->name.rfind("thumbnail:" + *c.path, 0), 0u) << texture->name;
        textures.push_back(texture);
    }
    ASSERT_TRUE(settle(service));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(*cases[i].path + " " + std::to_string(cases[i].maxSize));
        const engine::Texture& t = *textures[i];
        EXPECT_EQ(t.revision, 2u);
        EXPECT_NEAR(t.width, cases[i].width, 1);
        EXPECT_NEAR(t.height, cases[i].height, 1);
        EXPECT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width) * t.height * 4);
        EXPECT_FALSE(isPlaceholder(t));
        EXPECT_GT(distinctColours(t), 100u) << "testsrc2 is colourful";
    }
    EXPECT_EQ(service.stats().decoded, 4u);
}

TEST_F(Thumbnails, RowsRunFromTheBottomAsTexturesKeepThem) {
    ThumbnailService service(queue, &log, options());
    auto texture = service.request(fixtures().twoTone, 64, 1.0);
    ASSERT_TRUE(settle(service));
    ASSERT_EQ(texture->revision, 2u);
    // Rows one in from each edge are read, and the limits of 40 and 215 leave room for lossy
    // encoding, which does not give back exact 0 and 255.
    EXPECT_LT(rowBrightness(*texture, 1), 40) << "the video's bottom half is black";
    EXPECT_GT(rowBrightness(*texture, texture->height - 2), 215) << "its top half is white";
}

TEST_F(Thumbnails, SameFileSizeAndTimeShareOneTextureWhileItIsHeld) {
    ThumbnailService service(queue, &log, options());
    auto first = service.request(fixtures().wide, 128, 1.0);
    EXPECT_EQ(service.request(fixtures().wide, 128, 1.4), first) << "whole seconds";
    auto otherSize = service.request(fixtures().wide, 129, 1.0);
    auto otherTime = service.request(fixtures().wide, 128, -1.0);
    EXPECT_NE(otherSize, first);
    EXPECT_NE(otherTime, first);
    ASSERT_TRUE(settle(service));
    EXPECT_EQ(service.request(fixtures().wide, 128, 1.0), first) << "and after it has arrived";
    // Five requests but three distinct ones: size 128 at second 1, size 129 at second 1, and size
    // 128 with -1 as its time.
    EXPECT_EQ(service.stats().decoded, 3u);
}

TEST_F(Thumbnails, ATextureNotReadableIsSharedWithItsKindAndRestoresItsPictureFromTheDiskCache) {
    // Declared outside the block so that both textures, with their restore callbacks, outlive the
    // service that made them.
    std::shared_ptr<engine::Texture> gpuOnly;
    std::shared_ptr<engine::Texture> failing;
    {
        ThumbnailService service(queue, &log, options());
        gpuOnly = service.request(fixtures().wide, -1, -1.0, false);
        auto readable = service.request(fixtures().wide);
        failing = service.request(fixtures().notVideo, -1, -1.0, false);
        EXPECT_EQ(service.request(fixtures().wide, -1, -1.0, false), gpuOnly);
        ASSERT_NE(readable, gpuOnly) << "one keeps its pixels, the other gives them up";
        EXPECT_FALSE(gpuOnly->readable);
        EXPECT_TRUE(gpuOnly->restore);
        EXPECT_TRUE(readable->readable);
        EXPECT_FALSE(readable->restore);
        ASSERT_TRUE(settle(service));
        EXPECT_EQ(service.stats().decoded, 1u) << "the second of the two reads the first one's file";
        EXPECT_EQ(service.stats().cacheHits, 1u);
        ASSERT_EQ(gpuOnly->revision, 2u);
        EXPECT_TRUE(gpuOnly->rgba == readable->rgba);

        // What a renderer does with it, then a renderer without its copy asks for the pixels again.
        const std::vector<std::uint8_t> picture = gpuOnly->rgba;
        gpuOnly->rgba.clear();
        // Restoring changes the texture twice: the placeholder takes revision 2 to 3 at once, then
        // the picture from the disk cache takes it to 4. The decode count stays at 1, and the
        // cache hits go from 1 to 2.
        gpuOnly->restore();
        EXPECT_TRUE(isPlaceholder(*gpuOnly)) << "something to show at once";
        EXPECT_EQ(gpuOnly->revision, 3u);
        ASSERT_TRUE(settle(service));
        EXPECT_EQ(gpuOnly->revision, 4u);
        EXPECT_TRUE(gpuOnly->rgba == picture);
        EXPECT_EQ(service.stats().decoded, 1u);
        EXPECT_EQ(service.stats().cacheHits, 2u);

        // A file that failed is not tried again for it.
        failing->rgba.clear();
        failing->restore();
        EXPECT_TRUE(isPlaceholder(*failing));
        ASSERT_TRUE(settle(service));
        EXPECT_EQ(service.stats().failed, 1u);
        EXPECT_TRUE(isPlaceholder(*failing));
    }
    // After the service: the placeholder, and nothing else happens.
    gpuOnly->rgba.clear();
    // The callback is still held by the texture although its service is gone, so it has to work
    // without reaching into it.
    gpuOnly->restore();
    EXPECT_TRUE(isPlaceholder(*gpuOnly));
    queue.runPending(&log);
    EXPECT_TRUE(isPlaceholder(*gpuOnly));
}

TEST_F(Thumbnails, ASecondServiceFindsThePictureInTheDiskCache) {
    std::vector<std::uint8_t> made;
    double coldMs = 0;
    double warmMs = 0;
    {
        ThumbnailService service(queue, &log, options());
        const auto start = Clock::now();
        auto texture = service.request(fixtures().wide);
        // Waits for this texture alone rather than for settle(), so the time measured ends at
        // delivery.
        ASSERT_TRUE(pumpUntil([&] { return texture->revision == 2; }));
        coldMs = millis(Clock::now() - start);
        made = texture->rgba;
        EXPECT_EQ(service.stats().decoded, 1u);
        EXPECT_EQ(service.stats().cacheHits, 0u);
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(cacheDir))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u) << "one PNG, no temporary left behind";
    EXPECT_EQ(files[0].extension(), ".png");
    // Mode 0700, for the owner alone. Masking with perms::all drops the set-id and sticky bits,
    // which a folder can inherit from its parent.
    EXPECT_EQ(fs::status(cacheDir).permissions() & fs::perms::all, fs::perms::owner_all);

    // The first service and its texture are gone by now, so the picture cannot be shared from
    // memory and has to come from the file.
    ThumbnailService again(queue, &log, options());
    const auto start = Clock::now();
    auto texture = again.request(fixtures().wide);
    EXPECT_TRUE(isPlaceholder(*texture)) << "a hit is still read off the main thread";
    ASSERT_TRUE(pumpUntil([&] { return texture->revision == 2; }));
    warmMs = millis(Clock::now() - start);
    EXPECT_EQ(again.stats().cacheHits, 1u);
    EXPECT_EQ(again.stats().decoded, 0u);
    EXPECT_TRUE(texture->rgba == made) << "the cache keeps the pixels exactly";
    std::cout << "[ measured ] 192 px thumbnail: decoded " << coldMs << " ms, from the disk cache " << warmMs
              << " ms (request to delivery)\n";
    RecordProperty("decode_ms", std::to_string(coldMs));
    RecordProperty("cache_hit_ms", std::to_string(warmMs));
}

TEST_F(Thumbnails, AnUnreadableCacheFileIsMadeAgain) {
    {
        ThumbnailService service(queue, &log, options());
        auto texture = service.request(fixtures().wide, 80);
        ASSERT_TRUE(settle(service));
    }
    // Truncating keeps each file's name, so the next service still finds an entry under the same
    // key and has to notice that its content is no picture.
    for (const auto& entry : fs::directory_iterator(cacheDir))
        std::ofstream(entry.path(), std::ios::trunc) << "garbage";
    ThumbnailService again(queue, &log, options());
    auto texture = again.request(fixtures().wide, 80);
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(again.stats().decoded, 1u);
    EXPECT_EQ(texture->revision, 2u);
}

// A disk that fills after `bytes` bytes of any file: the process's file size limit, its signal ignored
// so that a write past it fails as on a full disk instead of ending the process.
class FullDisk {
public:
    // Must be created before anything whose writes should fail; the limit holds for the whole
    // process, worker threads included.
    explicit FullDisk(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored before the limit is lowered: by default SIGXFSZ ends the process, so a write
        // between the two steps in the other order could kill it.
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit changes. The hard limit stays, because an unprivileged process could
        // not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse, so the signal stays ignored until the old limit is back.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    // A copy would restore the limit and the signal handler a second time, perhaps in the middle
    // of another test.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

TEST_F(Thumbnails, AFullDiskCachesNothingAndTheThumbnailStillShows) {
    {
        // Declared before the service and so destroyed after it, which keeps the limit in force
        // for as long as the service lives. The 512 bytes have to be fewer than the picture's PNG
        // needs, or the write would succeed.
        const FullDisk full(512);
        ThumbnailService service(queue, &log, options());
        auto texture = service.request(fixtures().wide, 80);
        ASSERT_TRUE(settle(service));
        EXPECT_EQ(texture->revision, 2u) << "the picture shows from memory";
        EXPECT_TRUE(!fs::exists(cacheDir) || fs::is_empty(cacheDir))
            << "neither a cut picture nor its temporary is left in the cache";
    }
    // With the limit lifted, a fresh service has to decode again; a cache hit would mean that the
    // failed write left something behind.
    ThumbnailService again(queue, &log, options());
    auto texture = again.request(fixtures().wide, 80);
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(again.stats().cacheHits, 0u);
    EXPECT_EQ(again.stats().decoded, 1u);
    EXPECT_EQ(texture->revision, 2u);
}

TEST_F(Thumbnails, AChangedFileIsDecodedAgain) {
    // A private copy, since its time is changed below and the suite's videos are shared. It lies
    // beside the cache folder, not in it.
    const fs::path copy = cacheDir.string() + "-video.webm";
    fs::copy_file(fixtures().wide, copy, fs::copy_options::overwrite_existing);
    ThumbnailService service(queue, &log, options());
    auto before = service.request(copy.string());
    ASSERT_TRUE(settle(service));

    // Only the modification time moves; path, size and content stay the same, so the time alone
    // must be enough to make a new thumbnail.
    fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
    auto after = service.request(copy.string());
    // The old texture is still held, so the new one cannot have been given its address and the
    // comparison means something.
    EXPECT_NE(after, before) << "a new version of the file is a new thumbnail";
    EXPECT_TRUE(isPlaceholder(*after));
    ASSERT_TRUE(settle(service));
    EXPECT_EQ(after->revision, 2u);
    EXPECT_EQ(service.stats().decoded, 2u);
    EXPECT_EQ(service.stats().cacheHits, 0u);
    fs::remove(copy);
}

TEST_F(Thumbnails, AFileThatFailsKeepsItsPlaceholderAndIsLoggedOnce) {
    ThumbnailService service(queue, &log, options());
    auto texture = service.request(fixtures().notVideo);
    ASSERT_TRUE(texture);
    ASSERT_TRUE(settle(service));
    EXPECT_TRUE(isPlaceholder(*texture));
    EXPECT_EQ(texture->revision, 1u);
    EXPECT_EQ(service.stats().failed, 1u);

    // Asked for again and again (a screen rebuilt): still a placeholder, never decoded again.
    for (int i = 0; i < 5; ++i) {
        auto again = service.request(fixtures().notVideo);
        ASSERT_TRUE(again);
        EXPECT_TRUE(isPlaceholder(*again));
        // Settling in each round gives a mistaken retry the time to finish, so that it would show
        // in the counter and the log below.
        ASSERT_TRUE(settle(service));
    }
    EXPECT_EQ(service.stats().failed, 1u);
    const auto errors =
        std::count_if(log.lines().begin(), log.lines().end(), [](const engine::LogLine& line) {
            return line.level == engine::LogLevel::Error && line.text.find("notes.webm") != std::string::npos;
        });
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(!fs::exists(cacheDir) || fs::is_empty(cacheDir)) << "nothing cached for a failure";
}

TEST_F(Thumbnails, NoTextureForAPathThatIsNoFile) {
    ThumbnailService service(queue, &log, options());
    EXPECT_EQ(service.request((fixtures().dir / "missing.webm").string()), nullptr);
    EXPECT_EQ(service.request(fixtures().dir.string()), nullptr);
    EXPECT_EQ(service.request(""), nullptr);
    // Refused within the call itself: nothing was handed to the worker.
    EXPECT_EQ(service.pending(), 0u);
}

TEST_F(Thumbnails, WithoutTheDiskCacheNothingIsWritten) {
    // The folder is still named, so its absence at the end is down to diskCache being off and not
    // to a missing path.
    ThumbnailService service(queue, &log, {.cacheDirectory = cacheDir.string(), .diskCache = false});
    auto texture = service.request(fixtures().wide, 48);
    ASSERT_TRUE(settle(service));
    EXPECT_EQ(texture->revision, 2u);
    EXPECT_FALSE(fs::exists(cacheDir));
}

TEST_F(Thumbnails, ManyRequestsNeverHoldUpTheMainThread) {
    ThumbnailService service(queue, &log, options());
    std::vector<std::shared_ptr<engine::Texture>> textures;
    Clock::duration longestRequest{};
    // Sizes 32 to 71 make 40 different requests, none of which can share a texture. Odd sizes use
    // the wide video and even ones the tall.
    for (int size = 32; size < 72; ++size) {
        const auto start = Clock::now();
        textures.push_back(service.request(size % 2 ? fixtures().wide : fixtures().tall, size));
        longestRequest = std::max(longestRequest, Clock::now() - start);
        queue.runPending(&log);
    }
    ASSERT_TRUE(settle(service));
    for (const auto& texture : textures)
        EXPECT_EQ(texture->revision, 2u) << texture->name;
    // The times are reported and not checked, because they depend on the machine and its load.
    std::cout << "[ measured ] 40 thumbnails: longest request() " << millis(longestRequest)
              << " ms, longest queue run " << millis(longestPump) << " ms\n";
    RecordProperty("longest_request_ms", std::to_string(millis(longestRequest)));
    RecordProperty("longest_pump_ms", std::to_string(millis(longestPump)));
}

TEST_F(Thumbnails, DestroyedWithRequestsWaitingAndResultsStillQueued) {
    std::vector<std::shared_ptr<engine::Texture>> textures;
    {
        ThumbnailService service(queue, &log, options());
        for (int size = 40; size < 60; ++size)
            textures.push_back(service.request(fixtures().wide, size));
        for (int size = 40; size < 44; ++size)
            service.request(fixtures().notVideo, size); // failures, whose results need the service
        // Gives the worker time to finish some of the 24 requests, so the destructor may meet
        // waiting work as well as results already posted. How many are done is left to chance.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Results posted before the end may still run: they fill their textures and touch nothing else.
    queue.runPending(&log);
    for (const auto& texture : textures)
        EXPECT_TRUE(texture->revision == 1u || texture->revision == 2u);
}

TEST(ThumbnailCache, DefaultFolderFollowsTheXdgCacheHome) {
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned. The pointers are
    // used later only to tell an unset variable from an empty one.
    const std::string keepCache = savedCache ? savedCache : "";
    const std::string keepHome = savedHome ? savedHome : "";
    struct Case {
        const char* cache;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_CACHE_HOME wins. A relative one counts as unset, so the folder falls back to
    // .cache under HOME, and with neither variable the result is empty.
    const Case cases[] = {
        {"/x/cache", "/home/u", "/x/cache/matinee/thumbnails"},
        {nullptr, "/home/u", "/home/u/.cache/matinee/thumbnails"},
        {"relative/cache", "/home/u", "/home/u/.cache/matinee/thumbnails"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.cache ? ::setenv("XDG_CACHE_HOME", c.cache, 1) : ::unsetenv("XDG_CACHE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(ThumbnailService::defaultCacheDirectory(), c.expected);
    }
    // Reached even when a case fails, since EXPECT_EQ does not leave the test; later tests then
    // find the environment as it was.
    savedCache ? ::setenv("XDG_CACHE_HOME", keepCache.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST(ThumbnailCache, KeyChangesWithEveryPartOfTheRequest) {
    const platform::desktop::media::FileStamp file{"/v/a.webm", 1000, 42};
    const std::string base = platform::desktop::media::cacheKey(file, 256, -1);
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(platform::desktop::media::cacheKey(file, 256, -1), base) << "stable";
    // Starts from a fresh copy of the base request and lets the caller change one part, so a
    // different key can only come from that part.
    auto with = [](auto change) {
        platform::desktop::media::FileStamp f{"/v/a.webm", 1000, 42};
        int size = 256;
        int seconds = -1;
        change(f, size, seconds);
        return platform::desktop::media::cacheKey(f, size, seconds);
    };
    EXPECT_NE(with([](auto& f, int&, int&) { f.absolutePath = "/v/b.webm"; }), base);
    EXPECT_NE(with([](auto& f, int&, int&) { f.size = 1001; }), base);
    EXPECT_NE(with([](auto& f, int&, int&) { f.modifiedNs = 43; }), base);
    EXPECT_NE(with([](auto&, int& s, int&) { s = 128; }), base);
    // Second 0 is a time like any other and must not share a key with -1.
    EXPECT_NE(with([](auto&, int&, int& t) { t = 0; }), base);
}

} // namespace
