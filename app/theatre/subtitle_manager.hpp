#pragma once

#include "theatre/cue_index.hpp"

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "subtitles/subtitle_item.hpp"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Dropdown;
class TextLabel;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

/// The theatre's subtitle display: offers the picked subtitle files (the evening's subPaths) in
/// a drop-down, loads the chosen one, and every frame puts the text of the cue that holds the screen
/// player's position on the label. Between cues the label keeps the last text shown. A file that cannot
/// be opened, holds no subtitles, or holds only cues that never show is told on the label for a few seconds,
/// naming the file, after which the label shows what it showed before (a cue shown meanwhile takes the label
/// over). Runs only while its object is active, so put it on the display that the subtitle switch hides.
class SubtitleManager : public engine::Behaviour {
public:
    /// Path of the file loaded most recently.
    std::string pathToSrtFile;
    /// Cues of the loaded file, in file order; none until a load succeeds. Written by setSrt, which
    /// also rebuilds the lookup's index: do not assign it from outside.
    std::optional<std::vector<subtitles::SubtitleItem>> items;
    /// The screen's player, whose position the display follows.
    engine::Ref<platform::VideoPlayer> videoPlayer;
    /// Playback position of the current frame.
    std::chrono::milliseconds time{0};
    /// Interval of the cue the last lookup showed.
    std::chrono::milliseconds startTime{0};
    std::chrono::milliseconds endTime{0};
    /// Where the cue text goes; lines joined by line feeds.
    engine::Ref<engine::ui::TextLabel> sub;
    /// Option i stands for subPaths element i: give it no options of its own.
    engine::Ref<engine::ui::Dropdown> subDropdown;
    /// Labels of the options this behaviour added: file names cut to 12 characters.
    std::vector<std::string> optiondata;

    /// Loads the file the drop-down selects with a new parser, UTF-8, every format tried. Does nothing
    /// when no file stands at that index. Throws what the open or the parse throws, keeping the
    /// previous cues; the file is closed either way.
    void setSrt();

protected:
    void onStart() override;
    void onFrame() override;

private:
    enum class Failure { CannotOpen, NoSubtitles };
    void showFailure(const std::exception& failure);
    void showFailure(Failure failure);
    void expireNotice();

    CueIndex m_index;
    std::optional<std::string> m_notice;
    std::string m_textBeforeNotice;
    float m_noticeUntil = 0.0f;
};

} // namespace app
