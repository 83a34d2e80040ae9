/*
 * Keeps a label and a looping player in step with the evening's previewVideo by checking it every
 * frame.
 */
#include "library/video_preview.hpp"

#include "common/evening.hpp"
#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/video_player.hpp"

namespace app {

void VideoPreview::onStart() {
    m_videoPlayer = object().getComponent<platform::VideoPlayer>();
}

void VideoPreview::onFrame() {
    const auto& video = evening(engine()).previewVideo;
    if (engine::ui::TextLabel* label = path.get())
        label->text = video.value_or("");
    platform::VideoPlayer* player = m_videoPlayer.get();
    // Comparing with the player's own source restarts playback only for a different path; without
    // it, each frame would set the source and call play again.
    if (!video || player == nullptr || *video == player->source())
        return;
    player->setPlayOnceEnabled(false);
    player->setSource(*video);
    player->setLooping(true);
    player->play();
}

} // namespace app
