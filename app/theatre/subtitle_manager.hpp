#pragma once

#include "theatre/cue_index.hpp"

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/subtitle_item.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <future>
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
///
/// Another film chosen (the evening's videoPath changes) drops the cues and the text on show: the new
/// film gets the first picked file of its own, by name ("film.mkv" takes "film.srt", else "film.en.srt"),
/// or none, and then the drop-down shows no choice until the viewer makes one.
///
/// A file larger than `backgroundAboveBytes` would take longer than a frame: it is read and parsed on a
/// thread of its own while the label says "Loading subtitles" (from the frame that chose it until at
/// least the next), and the frame after the work is done takes the cues over. Smaller files load at
/// once, within the frame. A file larger than `maxFileBytes`, or anything but a regular file, is told
/// as a file that cannot be opened.
class SubtitleManager : public engine::Behaviour {
public:
    /// What the label says while a file loads in the background.
    static constexpr const char* kLoadingText = "Loading subtitles";
    /// About a frame's work: a SubRip file is parsed at some 40 MB a second.
    static constexpr std::uint64_t kBackgroundAboveBytes = std::uint64_t{256} << 10;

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
    /// The most bytes a subtitle file is read for (Settings::maxSubtitleFileBytes).
    std::uint64_t maxFileBytes = subtitles::kMaxSubtitleFileBytes;
    /// Files larger than this load in the background.
    std::uint64_t backgroundAboveBytes = kBackgroundAboveBytes;

    /// Loads the file the drop-down selects with a new parser, UTF-8, every format tried. Does nothing
    /// when no file stands at that index. For a file up to `backgroundAboveBytes`, throws what the open
    /// or the parse throws, keeping the previous cues; the file is closed either way. A larger one is
    /// handed to a thread and its failure, if any, told when it is picked up. A load still running for
    /// an earlier choice is abandoned: its result is never used.
    void setSrt();
    /// A file is loading in the background.
    bool loading() const { return m_pending.valid(); }

protected:
    void onStart() override;
    void onFrame() override;

private:
    enum class Failure { CannotOpen, NoSubtitles };
    void showFailure(const std::exception& failure);
    void showFailure(Failure failure);
    void expireNotice();
    struct LoadedCues {
        std::vector<subtitles::SubtitleItem> cues;
        CueIndex index;
    };
    static LoadedCues load(const std::string& path, std::uint64_t maxBytes);
    void adopt(LoadedCues loaded);
    void startBackgroundLoad();
    void pickUpBackgroundLoad();
    void followFilm();

    CueIndex m_index;
    /// The film the cues were chosen for.
    std::optional<std::string> m_film;
    std::future<LoadedCues> m_pending;
    /// Frames a background load waits before its result is taken, set when it starts: the notice shows
    /// at least once whatever the thread's speed, and before a load without a thread stalls the frame.
    int m_pendingWait = 0;
    std::string m_textBeforeLoading;
    /// Loads abandoned for a later choice; dropped once done (a future of std::async waits for its
    /// thread when destroyed).
    std::vector<std::future<LoadedCues>> m_abandoned;
    std::optional<std::string> m_notice;
    std::string m_textBeforeNotice;
    float m_noticeUntil = 0.0f;
};

} // namespace app
