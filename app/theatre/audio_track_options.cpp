#include "theatre/audio_track_options.hpp"

#include "library/display_text.hpp"

#include "engine/ui/dropdown.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text_label.hpp"
#include "platform/video_player.hpp"

#include <string_view>
#include <vector>

namespace app {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string optionText(const platform::AudioTrackInfo& info, int index) {
    std::string_view name = trimmed(info.title);
    // "und" is how containers write that no language was given.
    if (name.empty() && trimmed(info.language) != "und")
        name = trimmed(info.language);
    if (name.empty())
        return "Track " + std::to_string(index + 1);
    return displayText(name);
}

} // namespace

void AudioTrackOptions::onFrame() {
    engine::ui::Dropdown* list = tracksDropDown.get();
    const platform::VideoPlayer* player = videoPlayer.get();
    if (list == nullptr || player == nullptr)
        return;
    if (!m_watching || player->source() != m_source) {
        // Until the new film's tracks are known, the old list would offer tracks it may not have.
        m_watching = true;
        m_source = player->source();
        m_known = false;
        list->hide();
        list->setInteractable(false);
    }
    if (m_known)
        return;
    if (!player->error().empty())
        fill(0);
    else if (player->isPrepared())
        fill(player->audioTrackCount());
    else
        return;
    m_known = true;
}

void AudioTrackOptions::fill(int tracks) {
    engine::ui::Dropdown& list = *tracksDropDown;
    const platform::VideoPlayer& player = *videoPlayer;
    const int current = list.value();
    std::vector<std::string> texts;
    if (tracks == 0) {
        texts.push_back(displayText(noAudioText));
    } else {
        const engine::ui::TextLabel* caption = list.captionLabel.get();
        const engine::ui::UiRect* rect = caption ? caption->uiRect() : nullptr;
        for (int t = 0; t < tracks; ++t) {
            std::string text = optionText(player.audioTrackInfo(static_cast<std::uint16_t>(t)), t);
            // The caption, beside its icon, is narrower than the list's items: fit the names there.
            if (rect != nullptr)
                text = fitText(engine::ui::textLayout(caption->engine()), text, caption->fontSize,
                               rect->rect().size().x, Elide::Middle);
            texts.push_back(std::move(text));
        }
    }
    list.hide();
    list.clearOptions();
    list.addOptions(texts);
    list.setInteractable(tracks > 0);
    list.setValueWithoutNotify(current < tracks ? current : 0);
    // A later film goes through the track-change binding as a pick would: the player keeps each track's
    // mute and volume across films, so the new film's tracks are as the last film's changes left them,
    // and the governed track may be one it lacks. The first film keeps the player's own settings until
    // the viewer picks.
    if (m_filledBefore)
        list.onValueChanged.invoke(list.value());
    m_filledBefore = true;
}

} // namespace app
