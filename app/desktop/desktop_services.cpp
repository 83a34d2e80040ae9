/*
 * Decides from the command line and settings which media and preset picks a run uses, then builds
 * the platform services from that plan and drives them around the engine's steps. planServices
 * makes the ServicesPlan, which the constructor reads to choose real or simulated players and to
 * set up the pickers. Results posted to the shared queue run in beforeStep, ahead of an engine
 * step; afterStep then updates the sounds and the pictures. m_painted carries texture revisions
 * from one afterStep to the next, so an unchanged simulated picture is not painted again.
 */
#include "desktop/desktop_services.hpp"

#include "common/evening.hpp"
#include "desktop/data_files.hpp"
#include "desktop/subtitles_beside.hpp"
#include "engagement/pro_version_marketing.hpp"
#include "engine/engine.hpp"
#include "platform/desktop/json_store.hpp"
#include "platform/desktop/mpv_video.hpp"
#include "platform/desktop/test_pattern.hpp"
#include "platform/video_player.hpp"
#include "theatre/subtitle_manager.hpp"

#include <algorithm>
#include <string_view>

namespace app::desktop {

namespace {

std::vector<std::string> absolute(std::vector<std::string> paths, const std::filesystem::path& base) {
    // With base "/home/u", "film.mp4" becomes "/home/u/film.mp4", while "/data/film.mp4" and an
    // empty string stay as they are. The paths are joined as text, so ".." is kept and the file
    // need not exist.
    for (std::string& path : paths)
        if (!path.empty() && path.front() != '/')
            path = (base / path).string();
    return paths;
}

std::optional<std::vector<std::string>> absolute(const std::optional<std::vector<std::string>>& paths,
                                                 const std::filesystem::path& base) {
    // No list must stay distinct from an empty one: the first opens the file dialog, the second is
    // an answer with nothing picked.
    if (!paths)
        return std::nullopt;
    return absolute(*paths, base);
}

platform::desktop::PickerOptions pickerOptions(std::optional<std::vector<std::string>> presets,
                                               const ServicesOptions& options) {
    return {.presetPaths = std::move(presets), .desktop = options.desktop};
}

// Log lines of the services go where the engine's go; the reporters are called on the main thread.
auto reporterFor(engine::Engine& engine) {
    // The returned function holds a reference, so the engine must outlive whatever keeps it.
    // Levels other than Error are logged as info.
    return [&engine](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error)
            engine.log().error(std::string(text));
        else
            engine.log().info(std::string(text));
    };
}

} // namespace

std::vector<std::string> demoVideos() {
    return {"/demo/Evening Feature.mp4", "/demo/Short Film.mp4"};
}

ServicesPlan planServices(const CommandLine& commandLine, const DesktopSettings& settings,
                          const std::filesystem::path& workingDirectory) {
    ServicesPlan plan;
    plan.media = commandLine.simMedia ? MediaBackend::Simulated : MediaBackend::Real;
    plan.videoPresets = absolute(commandLine.videos, workingDirectory);
    plan.subtitlePresets = absolute(commandLine.subtitles, workingDirectory);
    // Only absent lists get a default here. A list from the command line is kept even when it is
    // empty, and with real media an absent one stays absent.
    if (plan.media == MediaBackend::Simulated) {
        if (!plan.videoPresets)
            plan.videoPresets = demoVideos();
        if (!plan.subtitlePresets)
            plan.subtitlePresets = std::vector<std::string>{};
    }
    plan.storeLink = std::string(ProVersionMarketing::kStoreLinkPrefix) + settings.app.proPackageId;
    plan.audioOutput = settings.audioOutput;
    return plan;
}

std::optional<std::filesystem::path> storePathFor(const char* xdgDataHome, const char* home) {
    return platform::desktop::defaultStorePath(xdgDataHome, home);
}

// Members are built in the order the class declares them, not the order written here: the queue
// before the services that post to it, the device before vr, and links before ads. m_plan comes
// after them, so the earlier initialisers can still read `plan` before it is moved from.
DesktopServices::DesktopServices(engine::Engine& engine, platform::desktop::HeadPose& head,
                                 platform::Orientation initial, ServicesPlan plan, ServicesOptions options)
    : device(initial), vr(device, head), links(queue, reporterFor(engine), options.links),
      ads(engine, queue, links, platform::shared::HouseAdContent{.storeLink = plan.storeLink}),
      review(queue),
      gallery(queue, &engine.log(), pickerOptions(plan.videoPresets, options), options.thumbnails),
      filePicker(queue, &engine.log(), pickerOptions(plan.subtitlePresets, options)),
      sound(engine, options.sound), m_engine(engine), m_plan(std::move(plan)) {
    // The theatres' pictures are made with the program and installed beside its other files.
    if (const auto self = runningExecutable())
        gallery.setPictureFolder((dataFolderFor(*self) / kTheatrePicturesFolder).string());
    if (m_plan.media == MediaBackend::Simulated) {
        for (const std::string& path : m_plan.videoPresets.value_or(std::vector<std::string>{}))
            media.addVideo(path);
        m_videoPlayers = std::make_unique<platform::sim::SimVideoPlayers>(media);
    } else {
        auto players = std::make_unique<platform::desktop::MpvVideoPlayers>(platform::desktop::MpvSettings{
            .resolveGl = options.resolveGl, .audioOutput = m_plan.audioOutput});
        // Taken before the move, while `players` still points at the object. m_videoPlayers owns
        // it; this pointer keeps the concrete type for drawInactive and stays null in a simulated
        // run.
        m_mpvPlayers = players.get();
        m_videoPlayers = std::move(players);
    }
    // Kept by the engine whose log it writes, so the reference never outlives it.
    engine.service<SubtitleSources>().beside = [&engine](const std::string& film) {
        return subtitlesBeside(film, engine.log());
    };
}

// Members go in reverse order of declaration: the players before the services, and the queue last,
// after everything built on it.
DesktopServices::~DesktopServices() = default;

platform::Services DesktopServices::services() {
    return platform::Services{
        .videoPlayers = *m_videoPlayers,
        .vr = vr,
        .gallery = gallery,
        .filePicker = filePicker,
        .ads = ads,
        .review = review,
        .links = links,
        .device = device,
    };
}

void DesktopServices::beforeStep() {
    queue.runPending(&m_engine.log());
}

void DesktopServices::afterStep() {
    sound.update();
    paintVideos();
    if (m_mpvPlayers != nullptr)
        m_mpvPlayers->drawInactive();
}

int DesktopServices::paintVideos() {
    if (m_plan.media != MediaBackend::Simulated)
        return 0;
    // The records hold weak pointers so that they don't keep a texture alive. Dropping the expired
    // ones first stops the list from growing as players come and go.
    std::erase_if(m_painted, [](const Painted& p) { return p.texture.expired(); });
    int painted = 0;
    for (platform::VideoPlayer* player : m_engine.findAll<platform::VideoPlayer>()) {
        const std::shared_ptr<engine::Texture> texture = player->outputTexture();
        if (!texture || !player->isPrepared())
            continue;
        auto it = std::find_if(m_painted.begin(), m_painted.end(),
                               [&](const Painted& p) { return p.texture.lock() == texture; });
        // A texture without a record is painted at once; one with a record waits until its
        // revision differs from the stored one.
        if (it != m_painted.end() && it->revision == texture->revision)
            continue;
        // The revision is stored after painting, so a change made by painting itself is not taken
        // for a new frame. If painting moved it from 7 to 8, 8 is stored and the next call skips
        // the texture.
        platform::desktop::paintTestPattern(*texture, player->frame(), player->frameRate());
        ++painted;
        if (it == m_painted.end())
            m_painted.push_back({texture, texture->revision});
        else
            it->revision = texture->revision;
    }
    return painted;
}

void DesktopServices::pretendPicked() const {
    if (!m_plan.videoPresets || m_plan.videoPresets->empty())
        return;
    // The method is const because it changes the engine's Evening, not this object.
    Evening& picks = evening(m_engine);
    picks.videoPaths = *m_plan.videoPresets;
    picks.videoPath = m_plan.videoPresets->front();
    // With no preset subtitles, subPaths is left as it was rather than cleared.
    if (m_plan.subtitlePresets && !m_plan.subtitlePresets->empty())
        picks.subPaths = *m_plan.subtitlePresets;
}

} // namespace app::desktop
