/*
 * Each frame matches the label's text and its object's visibility to the player's error, writing
 * either only when it differs; without a player there is no error, so the label is hidden.
 */
#include "theatre/video_error_notice.hpp"

#include "engine/object.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/video_player.hpp"

namespace app {

void VideoErrorNotice::onFrame() {
    engine::ui::TextLabel* text = label.get();
    if (text == nullptr)
        return;
    const platform::VideoPlayer* screen = player.get();
    const std::string_view error = screen != nullptr ? screen->error() : std::string_view{};
    if (!error.empty() && text->text != error)
        text->text = std::string(error);
    if (text->object().isActive() != !error.empty())
        text->object().setActive(!error.empty());
}

} // namespace app
