#pragma once

#include "theatre/cue_index.hpp"
#include "theatre/subtitle_style.hpp"

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/ui/text_label.hpp"
#include "subtitles/display_text.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/subtitle_item.hpp"
#include "subtitles/subtitles_format.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Dropdown;
} // namespace engine::ui
namespace platform {
class VideoPlayer;
}

namespace app {

/// Where the theatre finds subtitle files the viewer did not pick. One per engine
/// (engine.service<SubtitleSources>()); a backend that can list a film's folder sets `beside`, and
/// without it only the picked files are offered.
struct SubtitleSources {
    /// Paths of the subtitle files beside `film` named for it, in a fixed order; none where the folder
    /// cannot be read. Asked once each time a film is chosen.
    std::function<std::vector<std::string>(const std::string& film)> beside;
};

/// The theatre's subtitle display: offers in a drop-down the picked subtitle files (the evening's
/// subPaths), then the files found beside the film (SubtitleSources) that were not picked, then the
/// film's own subtitle tracks once the player knows them, loads the chosen one, and every frame puts
/// the text of the cue that holds the screen player's position on the label. A track is named by its
/// title, else "Track N (language)", else "Track N"; a track of pictures is listed with " (not shown)"
/// and choosing it tells the label so, keeping what showed before. A text track's words come from the
/// player. A cue leaves the label at its end: between cues, and before the first, nothing of a cue
/// shows (what the scene gave the label stays until the first cue, and a notice is never cut short). A file that cannot
/// be opened, holds no subtitles, or holds only cues that never show is told on the label for a few seconds,
/// naming the file, after which the label shows what it showed before (a cue shown meanwhile takes the label
/// over). Runs only while its object is active, so put it on the display that the subtitle switch hides.
///
/// Another film chosen (the evening's videoPath changes) drops the cues and the text on show and lists
/// the files beside the new film: it gets the first listed file of its own, by name ("film.mkv" takes
/// "film.srt", else "film.en.srt"), or none, and then the drop-down shows no choice until the viewer
/// makes one. The tracks of a film are listed once its player is prepared; what the drop-down stood
/// for stays chosen when they join the list.
///
/// A file larger than `backgroundAboveBytes` would take longer than a frame: it is read and parsed on a
/// thread of its own while the label says "Loading subtitles" (from the frame that chose it until at
/// least the next), and the frame after the work is done takes the cues over. Smaller files load at
/// once, within the frame. A file larger than `maxFileBytes`, or anything but a regular file, is told
/// as a file that cannot be opened.
///
/// A file is read in the format its content or name shows, in the encoding its bytes show, and a
/// MicroDVD file without a frame-rate line at the film's rate: one loaded before the player knew the
/// rate is read again once it does. The label shows a cue as a viewer reads it (markup gone, entities
/// decoded); a cue wholly in one style (italic, bold, a colour) is drawn in it, one of mixed styles
/// plainly; a cue placed at the top moves the display to `placing.top` until a cue placed at the
/// bottom comes.
///
/// The style's delay (`styling`) moves a file's cues later on the film's time, or earlier. A track's
/// words come from the player as they are due, so only a later showing can be made of them: each
/// change of its text is kept with the position it came at and shown once the delay has passed; a
/// delay that would show them earlier leaves them as they come.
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
    /// The viewer's style, whose delay moves the cues; without it they show at their own times.
    engine::Ref<SubtitleStyling> styling;
    /// Where the display (this behaviour's object) stands for cues at the bottom and at the top, in its
    /// parent's space, and how the label's lines align in each. Without it cues show where it was put.
    struct Placing {
        engine::Vec3 bottom{0.0f};
        engine::Vec3 top{0.0f};
        engine::ui::VerticalAlignment bottomAlignment = engine::ui::VerticalAlignment::Top;
    };
    std::optional<Placing> placing;
    /// Option i stands for offer i: the subPaths elements first. Options of the scene's own go before
    /// the behaviour's and are never replaced.
    engine::Ref<engine::ui::Dropdown> subDropdown;
    /// Labels of the options this behaviour added, the last options of the drop-down: file names cut to
    /// 12 characters, then track names.
    std::vector<std::string> optiondata;
    /// The most bytes a subtitle file is read for (Settings::maxSubtitleFileBytes).
    std::uint64_t maxFileBytes = subtitles::kMaxSubtitleFileBytes;
    /// Files larger than this load in the background.
    std::uint64_t backgroundAboveBytes = kBackgroundAboveBytes;
    /// Reads text that is neither UTF-8 nor marked (Settings::subtitleDecoder).
    subtitles::LegacyDecoder legacyDecoder;

    /// Takes what the drop-down selects: a track of the film is read from the player from the next
    /// frame on; a file is loaded with a new parser, its own format tried first. Does nothing when
    /// nothing stands at that index. For a file up to `backgroundAboveBytes`, throws what the open
    /// or the parse throws, keeping the previous cues; the file is closed either way. A larger one is
    /// handed to a thread and its failure, if any, told when it is picked up. A load still running for
    /// an earlier choice is abandoned: its result is never used.
    void setSrt();
    /// A file is loading in the background.
    bool loading() const { return m_pending.valid(); }
    /// The cue on show is placed at the top, and the display stands at `placing.top`.
    bool shownAtTop() const { return m_atTop; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    enum class Failure { CannotOpen, NoSubtitles };
    /// One entry of the list: a file, or a subtitle track of the film.
    struct Offer {
        std::string path{};
        std::optional<std::uint16_t> track{};
        /// A track of pictures, which cannot be shown.
        bool pictures = false;
        /// The name shown, without the note of a track of pictures.
        std::string name{};

        bool sameAs(const Offer& other) const { return path == other.path && track == other.track; }
    };
    std::vector<Offer> fileOffers() const;
    void showOffers();
    void replaceOffers(std::vector<Offer> offers);
    void followTracks();
    void chooseTrack(const Offer& offer);
    void stopTrack();
    void showTrackText(const platform::VideoPlayer& player);
    void forgetTrackText();
    std::chrono::milliseconds delay() const;
    void abandonLoad();
    void showFailure(const std::exception& failure);
    void showFailure(Failure failure);
    void showNotice(std::string notice);
    void expireNotice();
    struct LoadedCues {
        std::vector<subtitles::SubtitleItem> cues;
        CueIndex index;
        const subtitles::SubtitlesFormat* format = nullptr;
        std::vector<std::string> cueSettings;
        /// Read as MicroDVD without the film's frame rate: to be read again once it is known.
        bool wantsFrameRate = false;
    };
    static LoadedCues load(const std::string& path, std::uint64_t maxBytes, std::optional<float> frameRate,
                           const subtitles::LegacyDecoder& decoder);
    std::optional<float> filmFrameRate() const;
    void loadFile();
    void adopt(LoadedCues loaded);
    void showCue(std::size_t index);
    /// Takes the cue last shown off the label, unless something else holds the label now.
    void hideCue();
    void applyLook(const subtitles::DisplayText& text);
    /// Forgets the loaded file's cues and shows its label plain.
    void dropCues();
    void showPlain();
    void startBackgroundLoad();
    void pickUpBackgroundLoad();
    void followFilm();

    CueIndex m_index;
    const subtitles::SubtitlesFormat* m_format = nullptr;
    std::vector<std::string> m_cueSettings;
    bool m_wantsFrameRate = false;
    /// The cue last put on the label (none once it shows plain) and the text it was given (until taken
    /// off the label).
    std::optional<std::size_t> m_shownCue;
    std::string m_shownText;
    /// The label's own colour, for cues without one.
    std::optional<engine::Colour> m_plainColour;
    bool m_atTop = false;
    /// The film the cues were chosen for.
    std::optional<std::string> m_film;
    std::vector<Offer> m_offers;
    /// The player's source whose tracks are listed, or are awaited until it is prepared.
    std::string m_tracksSource;
    bool m_tracksKnown = false;
    /// The film's track on show instead of a file's cues, and its text last put on the label.
    std::optional<std::uint16_t> m_track;
    std::string m_trackText;
    /// The track's text as it changed, with the position each change came at, waiting for the delay:
    /// the one on show first.
    struct TrackChange {
        std::chrono::milliseconds at{0};
        std::string text;
    };
    std::deque<TrackChange> m_trackChanges;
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
