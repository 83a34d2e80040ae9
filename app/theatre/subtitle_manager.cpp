#include "theatre/subtitle_manager.hpp"

#include "common/evening.hpp"
#include "library/display_text.hpp"

#include "engine/engine.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/video_player.hpp"
#include "subtitles/stream.hpp"
#include "subtitles/sub_parser.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr const char* kCaption = "Subtitles";
constexpr std::size_t kOptionCharacters = 12;
// Long enough to be read at a glance away from the film, short enough not to hide a cue for long.
constexpr float kNoticeSeconds = 6.0f;

std::string_view lastSegment(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// The last path segment, cut after 12 characters. Counted in code points, so that a cut never splits
// a UTF-8 sequence of a non-ASCII name.
std::string optionLabel(const std::string& path) {
    const std::string text = displayText(lastSegment(path));
    const std::string_view name = text;
    std::size_t end = 0;
    for (std::size_t kept = 0; end < name.size() && kept < kOptionCharacters; ++kept) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(name.substr(0, end));
}

// A file name without its last extension.
std::string_view stem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The first of `subPaths` named for `film`: the film's name with the subtitle's extension, else with a
// further part before it (a language: "film.en.srt").
std::optional<std::size_t> fileForFilm(const std::vector<std::string>& subPaths, const std::string& film) {
    const std::string_view base = stem(lastSegment(film));
    std::optional<std::size_t> variant;
    for (std::size_t i = 0; i < subPaths.size(); ++i) {
        const std::string_view name = stem(lastSegment(subPaths[i]));
        if (name == base)
            return i;
        if (!variant && name.size() > base.size() && name.starts_with(base) && name[base.size()] == '.')
            variant = i;
    }
    return variant;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Named as the audio tracks are, but a language alone stays beside the track's number: a tag ("fre")
// reads as a name of nothing on its own.
std::string trackName(const platform::SubtitleTrackInfo& info, std::uint16_t index) {
    if (const std::string_view title = trimmed(info.title); !title.empty())
        return displayText(title);
    std::string name = fmt::format("Track {}", index + 1);
    // "und" is how containers write that no language was given.
    if (const std::string_view language = trimmed(info.language); !language.empty() && language != "und")
        name += fmt::format(" ({})", displayText(language));
    return name;
}

constexpr std::string_view kPicturesNote = " (not shown)";

// The text of a player's cue made fit for the label, line by line: the player's bytes are the file's.
std::string labelLines(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (at > 0)
            shown += '\n';
        shown += displayText(text.substr(at, end - at));
        at = end + 1;
    }
    return shown;
}

bool samePath(const std::string& a, const std::string& b) {
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

} // namespace

SubtitleManager::LoadedCues SubtitleManager::load(const std::string& path, std::uint64_t maxBytes,
                                                  std::optional<float> frameRate,
                                                  const subtitles::LegacyDecoder& decoder) {
    const subtitles::SubParser parser;
    subtitles::FileStream file = subtitles::FileStream::open(path, maxBytes);
    const std::string name(lastSegment(path));
    subtitles::ParseOptions options;
    options.fileName = name;
    options.frameRate = frameRate;
    options.legacyDecoder = decoder;
    subtitles::ParseResult parsed = parser.parse(file, options);
    CueIndex index(parsed.cues);
    const bool wantsFrameRate = !frameRate && parsed.format == &subtitles::SubtitlesFormat::kMicroDvd;
    return {std::move(parsed.cues), std::move(index), parsed.format, std::move(parsed.cueSettings),
            wantsFrameRate};
}

std::optional<float> SubtitleManager::filmFrameRate() const {
    const platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr || !player->isPrepared() || !(player->frameRate() > 0.0))
        return std::nullopt;
    return static_cast<float>(player->frameRate());
}

void SubtitleManager::adopt(LoadedCues loaded) {
    stopTrack();
    m_index = std::move(loaded.index);
    items = std::move(loaded.cues);
    m_format = loaded.format;
    m_cueSettings = std::move(loaded.cueSettings);
    m_wantsFrameRate = loaded.wantsFrameRate;
    m_shownCue.reset();
    // Bytes that are not subtitles can still pass for cues without times (a stray "->" in a binary
    // file): loaded, but nothing would ever show, so the viewer is told as for a file that failed.
    if (m_index.empty()) {
        engine().log().error(fmt::format("No cue of {} has a time to show at", pathToSrtFile));
        showFailure(Failure::NoSubtitles);
    }
}

void SubtitleManager::applyLook(const subtitles::DisplayText& text) {
    engine::ui::TextLabel* label = sub.get();
    if (label == nullptr)
        return;
    if (!m_plainColour)
        m_plainColour = label->colour;
    // A cue of one style sets the label's own; one of mixed styles gives the label its runs.
    std::optional<subtitles::StyledRun> style;
    bool uniform = true;
    for (const subtitles::DisplayLine& line : text.lines)
        for (const subtitles::StyledRun& run : line.runs) {
            if (run.text.empty())
                continue;
            if (!style)
                style = run;
            else if (run.italic != style->italic || run.bold != style->bold || run.colour != style->colour)
                uniform = false;
        }
    const auto colourOf = [](std::uint32_t rgb, float alpha) {
        return engine::Colour(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                              float(rgb & 0xFF) / 255.0f, alpha);
    };
    const bool styled = uniform && style;
    label->italic = styled && style->italic;
    label->bold = styled && style->bold;
    label->colour = *m_plainColour;
    if (styled && style->colour)
        label->colour = colourOf(*style->colour, m_plainColour->a);
    label->runs.clear();
    if (!uniform) {
        // Byte ranges of the label's text, which showCue() joins from the lines with a line feed.
        std::size_t at = 0;
        for (const subtitles::DisplayLine& line : text.lines) {
            if (at > 0)
                ++at;
            for (const subtitles::StyledRun& run : line.runs) {
                const std::size_t begin = at;
                at += run.text.size();
                if (run.text.empty() || !(run.italic || run.bold || run.colour))
                    continue;
                label->runs.push_back({begin, at, run.italic, run.bold,
                                       run.colour ? std::optional(colourOf(*run.colour, 1.0f)) : std::nullopt});
            }
        }
    }
    m_atTop = false;
    if (!placing)
        return;
    const bool top = text.placement == subtitles::Placement::Top;
    m_atTop = top;
    transform().setLocalPosition(top ? placing->top : placing->bottom);
    label->verticalAlignment = top ? engine::ui::VerticalAlignment::Top : placing->bottomAlignment;
}

void SubtitleManager::dropCues() {
    items.reset();
    m_index = CueIndex();
    m_wantsFrameRate = false;
    pathToSrtFile.clear();
    startTime = endTime = std::chrono::milliseconds(0);
    showPlain();
}

void SubtitleManager::showPlain() {
    m_shownCue.reset();
    applyLook({});
}

void SubtitleManager::showCue(std::size_t index) {
    engine::ui::TextLabel* label = sub.get();
    if (label == nullptr)
        return;
    // Interpreted once a cue: a cue on show is checked every frame.
    if (m_shownCue == index && label->text == m_shownText)
        return;
    const subtitles::SubtitleItem& cue = (*items)[index];
    const subtitles::DisplayText shown = subtitles::interpretForDisplay(
        cue, m_format != nullptr ? *m_format : subtitles::SubtitlesFormat::kSubRip,
        index < m_cueSettings.size() ? std::string_view(m_cueSettings[index]) : std::string_view());
    std::string text;
    for (const subtitles::DisplayLine& line : shown.lines) {
        if (!text.empty())
            text += '\n';
        text += line.text();
    }
    m_shownCue = index;
    m_shownText = text;
    label->text = std::move(text);
    applyLook(shown);
}

void SubtitleManager::hideCue() {
    // A notice over the cue holds the label; the cue's text, back when the notice goes, goes then.
    engine::ui::TextLabel* label = sub.get();
    if (label != nullptr && !m_shownText.empty() && label->text == m_shownText) {
        label->text.clear();
        m_shownText.clear();
    }
    if (m_shownCue)
        showPlain();
}

std::vector<SubtitleManager::Offer> SubtitleManager::fileOffers() const {
    std::vector<Offer> offers;
    const Evening& picks = evening(engine());
    if (picks.subPaths)
        for (const std::string& path : *picks.subPaths)
            offers.push_back({.path = path, .name = optionLabel(path)});
    const SubtitleSources& sources = engine().service<SubtitleSources>();
    if (!m_film || !sources.beside)
        return offers;
    const std::size_t picked = offers.size();
    for (std::string& path : sources.beside(*m_film)) {
        const auto first = offers.begin();
        const auto last = first + static_cast<std::ptrdiff_t>(picked);
        if (std::none_of(first, last, [&](const Offer& offer) { return samePath(offer.path, path); })) {
            std::string name = optionLabel(path);
            offers.push_back({.path = std::move(path), .name = std::move(name)});
        }
    }
    return offers;
}

void SubtitleManager::showOffers() {
    std::vector<std::string> texts;
    const engine::ui::Dropdown* dropdown = subDropdown.get();
    const engine::ui::TextLabel* caption = dropdown != nullptr ? dropdown->captionLabel.get() : nullptr;
    const engine::ui::UiRect* rect = caption != nullptr ? caption->uiRect() : nullptr;
    for (const Offer& offer : m_offers) {
        if (!offer.track) {
            texts.push_back(offer.name);
            continue;
        }
        // A long title would run past the list; the note of a track of pictures must stay whole.
        const std::string_view note = offer.pictures ? kPicturesNote : std::string_view();
        std::string name = offer.name;
        if (rect != nullptr) {
            const engine::ui::TextLayout& layout = engine::ui::textLayout(caption->engine());
            const float noteWidth = note.empty() ? 0.0f : layout.measure(note, caption->fontSize);
            name = fitText(layout, name, caption->fontSize, rect->rect().size().x - noteWidth, Elide::Middle);
        }
        texts.push_back(name + std::string(note));
    }
    engine::ui::Dropdown* list = subDropdown.get();
    if (list == nullptr) {
        optiondata = std::move(texts);
        return;
    }
    if (texts == optiondata && list->options.size() >= optiondata.size())
        return;
    // The open list's items would stand for the old options.
    list->hide();
    const int value = list->value();
    const bool titled = list->captionLabel && list->captionLabel->text == kCaption;
    list->options.resize(list->options.size() - std::min(optiondata.size(), list->options.size()));
    list->clearValue();
    optiondata = std::move(texts);
    list->addOptions(optiondata);
    if (value >= 0 && static_cast<std::size_t>(value) < list->options.size())
        list->setValueWithoutNotify(value);
    if (engine::ui::TextLabel* label = list->captionLabel.get();
        label != nullptr && (titled || list->value() < 0))
        label->text = kCaption;
}

void SubtitleManager::replaceOffers(std::vector<Offer> offers) {
    engine::ui::Dropdown* dropdown = subDropdown.get();
    std::optional<Offer> chosen;
    const int value = dropdown != nullptr ? dropdown->value() : -1;
    if (value >= 0 && static_cast<std::size_t>(value) < m_offers.size())
        chosen = m_offers[static_cast<std::size_t>(value)];
    m_offers = std::move(offers);
    showOffers();
    if (dropdown == nullptr)
        return;
    // The value goes on standing for what it stood for; an index that stood for nothing of the list
    // must not come to stand for a new entry the viewer never chose.
    std::optional<std::size_t> at;
    if (chosen)
        for (std::size_t i = 0; i < m_offers.size() && !at; ++i)
            if (m_offers[i].sameAs(*chosen))
                at = i;
    if (at) {
        dropdown->setValueWithoutNotify(static_cast<int>(*at));
    } else if (value >= 0 && (chosen || static_cast<std::size_t>(value) < m_offers.size())) {
        dropdown->clearValue();
        if (engine::ui::TextLabel* caption = dropdown->captionLabel.get())
            caption->text = kCaption;
    }
}

void SubtitleManager::abandonLoad() {
    if (!m_pending.valid())
        return;
    m_abandoned.push_back(std::move(m_pending));
    if (engine::ui::TextLabel* label = sub.get(); label != nullptr && label->text == kLoadingText)
        label->text = m_textBeforeLoading;
}

void SubtitleManager::setSrt() {
    engine::ui::Dropdown* dropdown = subDropdown.get();
    if (dropdown == nullptr)
        return;
    // Options the scene added itself, or a list that changed under the drop-down, leave indices
    // without an offer: nothing to take then, and the cues on show stay.
    const int chosen = dropdown->value();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= m_offers.size())
        return;
    const Offer offer = m_offers[static_cast<std::size_t>(chosen)];
    if (offer.track) {
        chooseTrack(offer);
        return;
    }
    pathToSrtFile = offer.path;
    loadFile();
}

void SubtitleManager::loadFile() {
    abandonLoad();

    // Only a regular file's size says how long it takes; anything else is refused by the open at once.
    std::error_code error;
    const auto size = std::filesystem::file_size(pathToSrtFile, error);
    if (!error && size > backgroundAboveBytes && size <= maxFileBytes) {
        startBackgroundLoad();
        return;
    }
    // Index first (inside load): if building it fails, the previous list and its index stay together.
    adopt(load(pathToSrtFile, maxFileBytes, filmFrameRate(), legacyDecoder));
}

void SubtitleManager::chooseTrack(const Offer& offer) {
    platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr)
        return;
    if (offer.pictures) {
        engine().log().info(fmt::format("Subtitle track {} of {} is pictures: not shown", *offer.track + 1,
                                        m_film.value_or(std::string())));
        engine::ui::TextLabel* label = sub.get();
        if (label == nullptr)
            return;
        const auto* rect = label->uiRect();
        const float room = rect != nullptr ? rect->rect().size().x * 0.5f : 1e9f;
        const std::string name = fitText(engine::ui::textLayout(label->engine()), offer.name, label->fontSize,
                                         room, Elide::Middle);
        showNotice(fmt::format("The subtitle track {} is pictures and cannot be shown", name));
        return;
    }
    abandonLoad();
    dropCues();
    m_track = offer.track;
    forgetTrackText();
    player->setSubtitleTrack(m_track);
}

void SubtitleManager::stopTrack() {
    if (!m_track)
        return;
    m_track.reset();
    // The track's words go with it, unless something else has written the label since.
    if (engine::ui::TextLabel* label = sub.get(); label != nullptr && !m_trackText.empty() &&
                                                  label->text == labelLines(m_trackText))
        label->text.clear();
    forgetTrackText();
    if (platform::VideoPlayer* player = videoPlayer.get())
        player->setSubtitleTrack(std::nullopt);
}

void SubtitleManager::startBackgroundLoad() {
    // A build without threads (the browser's) loads on the main thread, on the frame after the one
    // that put the notice up, so that the notice is seen before the wait.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    m_pending = std::async(std::launch::deferred, &SubtitleManager::load, pathToSrtFile, maxFileBytes,
                           filmFrameRate(), legacyDecoder);
    m_pendingWait = 2;
#else
    m_pending = std::async(std::launch::async, &SubtitleManager::load, pathToSrtFile, maxFileBytes,
                           filmFrameRate(), legacyDecoder);
    m_pendingWait = 1;
#endif
    if (engine::ui::TextLabel* label = sub.get()) {
        if (label->text != kLoadingText)
            m_textBeforeLoading = label->text;
        label->text = kLoadingText;
        showPlain();
    }
}

void SubtitleManager::pickUpBackgroundLoad() {
    // A deferred load that was abandoned never runs: it is as done as a finished one.
    std::erase_if(m_abandoned, [](const std::future<LoadedCues>& load) {
        return load.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    });
    if (!m_pending.valid())
        return;
    if (m_pendingWait > 0) {
        --m_pendingWait;
        return;
    }
    if (m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        return;
    std::future<LoadedCues> done = std::move(m_pending);
    if (engine::ui::TextLabel* label = sub.get(); label != nullptr && label->text == kLoadingText)
        label->text = m_textBeforeLoading;
    try {
        adopt(done.get());
    } catch (const std::exception& e) {
        engine().log().error(e.what());
        showFailure(e);
    }
}

void SubtitleManager::followFilm() {
    const Evening& picks = evening(engine());
    if (picks.videoPath == m_film)
        return;
    m_film = picks.videoPath;
    if (m_pending.valid())
        m_abandoned.push_back(std::move(m_pending));
    stopTrack();
    dropCues();
    m_notice.reset();
    m_textBeforeNotice.clear();
    m_textBeforeLoading.clear();
    if (engine::ui::TextLabel* label = sub.get())
        label->text.clear();

    // The tracks join once the new film's player is prepared.
    m_tracksKnown = false;
    replaceOffers(fileOffers());
    engine::ui::Dropdown* dropdown = subDropdown.get();
    if (dropdown == nullptr)
        return;
    std::vector<std::string> files;
    for (const Offer& offer : m_offers)
        files.push_back(offer.path);
    const std::optional<std::size_t> own = m_film ? fileForFilm(files, *m_film) : std::nullopt;
    if (!own) {
        dropdown->clearValue();
        if (engine::ui::TextLabel* caption = dropdown->captionLabel.get())
            caption->text = kCaption;
        return;
    }
    dropdown->setValueWithoutNotify(static_cast<int>(*own));
    try {
        setSrt();
    } catch (const std::exception& e) {
        engine().log().error(e.what());
        showFailure(e);
    }
}

void SubtitleManager::followTracks() {
    const platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr)
        return;
    const auto files = [this] {
        std::vector<Offer> kept;
        for (const Offer& offer : m_offers)
            if (!offer.track)
                kept.push_back(offer);
        return kept;
    };
    if (player->source() != m_tracksSource) {
        // A new source forgets the chosen track on its own; the old film's tracks are not the new one's.
        m_tracksSource = player->source();
        m_tracksKnown = false;
        m_track.reset();
        forgetTrackText();
        replaceOffers(files());
    }
    if (m_tracksKnown || (player->error().empty() && !player->isPrepared()))
        return;
    m_tracksKnown = true;
    std::vector<Offer> offers = files();
    const std::uint16_t count = player->error().empty() ? player->subtitleTrackCount() : 0;
    for (std::uint16_t t = 0; t < count; ++t) {
        const platform::SubtitleTrackInfo info = player->subtitleTrackInfo(t);
        offers.push_back({.track = t, .pictures = !info.text, .name = trackName(info, t)});
    }
    if (count > 0)
        engine().log().info(fmt::format("{} subtitle tracks in {}", count, m_tracksSource));
    replaceOffers(std::move(offers));
}

void SubtitleManager::onStart() {
    m_film = evening(engine()).videoPath;
    m_offers = fileOffers();
    // A first file that fails to load must not leave the drop-down empty and deaf: the user can still
    // choose another file. The failure is passed on once the set-up is done.
    std::exception_ptr firstLoad;
    try {
        setSrt();
    } catch (const std::exception& e) {
        showFailure(e);
        firstLoad = std::current_exception();
    } catch (...) {
        firstLoad = std::current_exception();
    }

    showOffers();
    if (engine::ui::Dropdown* dropdown = subDropdown.get()) {
        if (engine::ui::TextLabel* caption = dropdown->captionLabel.get())
            caption->text = kCaption;
        // Caught here rather than by the engine: a failure escaping the listener would cut the click
        // short and leave the list open.
        dropdown->onValueChanged.addListener([self = engine::Ref<SubtitleManager>(this)](int) {
            SubtitleManager* manager = self.get();
            if (manager == nullptr)
                return;
            try {
                manager->setSrt();
            } catch (const std::exception& e) {
                manager->engine().log().error(e.what());
                manager->showFailure(e);
            }
        });
        if (engine::ui::TextLabel* caption = dropdown->captionLabel.get())
            caption->text = kCaption;
    }

    if (firstLoad)
        std::rethrow_exception(firstLoad);
}

void SubtitleManager::showFailure(const std::exception& failure) {
    showFailure(dynamic_cast<const subtitles::StreamError*>(&failure) != nullptr ? Failure::CannotOpen
                                                                                 : Failure::NoSubtitles);
}

void SubtitleManager::showFailure(Failure failure) {
    engine::ui::TextLabel* label = sub.get();
    if (label == nullptr)
        return;
    // The log keeps the system's reason and the path; the viewer needs the file's name and what to do.
    const auto* rect = label->uiRect();
    const float room = rect != nullptr ? rect->rect().size().x * 0.5f : 1e9f;
    const std::string name =
        fitText(engine::ui::textLayout(label->engine()), displayText(lastSegment(pathToSrtFile)),
                label->fontSize, room, Elide::Middle);
    showNotice(failure == Failure::CannotOpen ? fmt::format("Cannot open the subtitle file {}", name)
                                              : fmt::format("No subtitles could be read from {}", name));
}

void SubtitleManager::showNotice(std::string notice) {
    engine::ui::TextLabel* label = sub.get();
    if (label == nullptr)
        return;
    if (!m_notice)
        m_textBeforeNotice = label->text;
    label->text = notice;
    // A notice is the player's own words: plain, where cues usually stand. The cue it covered takes its
    // look again when it comes back.
    showPlain();
    m_notice = std::move(notice);
    m_noticeUntil = engine().time() + kNoticeSeconds;
}

void SubtitleManager::expireNotice() {
    if (!m_notice || engine().time() < m_noticeUntil)
        return;
    // A cue shown since has replaced the notice; then the label is the cue's.
    if (engine::ui::TextLabel* label = sub.get(); label != nullptr && label->text == *m_notice)
        label->text = m_textBeforeNotice;
    m_notice.reset();
}

void SubtitleManager::forgetTrackText() {
    m_trackText.clear();
    m_trackChanges.clear();
}

std::chrono::milliseconds SubtitleManager::delay() const {
    const SubtitleStyling* style = styling.get();
    return std::chrono::milliseconds(style != nullptr ? std::int64_t{style->style().delayTenths} * 100 : 0);
}

void SubtitleManager::showTrackText(const platform::VideoPlayer& player) {
    const std::string_view text = player.subtitleText();
    // A seek back makes the kept changes the future's.
    if (!m_trackChanges.empty() && time < m_trackChanges.back().at)
        m_trackChanges.clear();
    // The player's text goes empty between cues, and the label with it, as for a file.
    if (m_trackChanges.empty() ? !text.empty() : text != m_trackChanges.back().text)
        m_trackChanges.push_back({time, std::string(text)});
    const std::chrono::milliseconds due = time - std::max(delay(), std::chrono::milliseconds(0));
    // Only the latest change that is due can show; those before it are done with.
    while (m_trackChanges.size() > 1 && m_trackChanges[1].at <= due)
        m_trackChanges.pop_front();
    if (m_trackChanges.empty() || m_trackChanges.front().at > due || m_trackChanges.front().text == m_trackText)
        return;
    m_trackText = m_trackChanges.front().text;
    if (engine::ui::TextLabel* label = sub.get())
        label->text = labelLines(m_trackText);
    showPlain();
}

void SubtitleManager::onFrame() {
    followFilm();
    followTracks();
    expireNotice();
    pickUpBackgroundLoad();
    if (m_offers.empty()) {
        if (engine::ui::Dropdown* dropdown = subDropdown.get())
            if (engine::ui::TextLabel* caption = dropdown->captionLabel.get())
                caption->text = kCaption;
        return;
    }
    platform::VideoPlayer* player = videoPlayer.get();
    if (player == nullptr)
        return;
    time = std::chrono::milliseconds(std::llround(player->time() * 1000.0));
    // The cues of the file before would hide the notice that another is on its way.
    if (loading())
        return;
    if (m_track) {
        showTrackText(*player);
        return;
    }
    if (!items)
        return;
    // A MicroDVD file counts frames: read before the player knew the film's rate, its times were
    // guessed.
    if (m_wantsFrameRate && filmFrameRate() && !pathToSrtFile.empty()) {
        m_wantsFrameRate = false;
        try {
            loadFile();
        } catch (const std::exception& e) {
            engine().log().error(e.what());
            showFailure(e);
        }
        if (loading() || !items)
            return;
    }
    // A cue delayed by d shows at its own times plus d: the film at t shows what was due at t - d.
    const std::optional<std::size_t> showing = m_index.find((time - delay()).count());
    if (!showing) {
        hideCue();
        return;
    }
    const subtitles::SubtitleItem& cue = (*items)[*showing];
    startTime = std::chrono::milliseconds(cue.startTime);
    endTime = std::chrono::milliseconds(cue.endTime);
    showCue(*showing);
}

} // namespace app
