#include "desktop/desktop_services.hpp"

#include "engine/engine.hpp"
#include "flow/storage_scenemanager.hpp"
#include "platform/desktop/test_pattern.hpp"
#include "platform/video_player.hpp"

#include <algorithm>

namespace app::desktop {

std::vector<std::string> demoVideos() {
    return {"/demo/Evening Feature.mp4", "/demo/Short Film.mp4"};
}

DesktopServices::DesktopServices(engine::Engine& engine, platform::desktop::HeadPose& head,
                                 platform::Orientation initial, std::vector<std::string> videos,
                                 std::optional<std::vector<std::string>> subtitles)
    : device(initial), vr(device, head), scheduler(engine), videoPlayers(media), gallery(scheduler, media),
      filePicker(scheduler), ads(scheduler), review(scheduler), m_engine(engine),
      m_videos(videos.empty() ? demoVideos() : std::move(videos)), m_subtitles(std::move(subtitles)) {
    for (const std::string& path : m_videos)
        media.addVideo(path);
    m_engine.setStore(&store);
}

DesktopServices::~DesktopServices() {
    m_engine.setStore(nullptr);
}

platform::Services DesktopServices::services() {
    return platform::Services{
        .videoPlayers = videoPlayers,
        .vr = vr,
        .gallery = gallery,
        .filePicker = filePicker,
        .ads = ads,
        .review = review,
        .links = links,
        .device = device,
    };
}

void DesktopServices::pump() {
    while (gallery.openPicks() > 0)
        gallery.answer(m_videos);
    while (filePicker.openPicks() > 0)
        filePicker.answer(m_subtitles.value_or(std::vector<std::string>{}));
    scheduler.pump();
}

int DesktopServices::paintVideos() {
    std::erase_if(m_painted, [](const Painted& p) { return p.texture.expired(); });
    int painted = 0;
    for (platform::VideoPlayer* player : m_engine.findObjectsOfType<platform::VideoPlayer>()) {
        const std::shared_ptr<engine::Texture> texture = player->outputTexture();
        if (!texture || !player->isPrepared())
            continue;
        auto it = std::find_if(m_painted.begin(), m_painted.end(),
                               [&](const Painted& p) { return p.texture.lock() == texture; });
        if (it != m_painted.end() && it->revision == texture->revision)
            continue;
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
    StorageScenemanager::videoPaths = m_videos;
    StorageScenemanager::videoPath = m_videos.front();
    if (m_subtitles)
        StorageScenemanager::subPaths = *m_subtitles;
}

} // namespace app::desktop
