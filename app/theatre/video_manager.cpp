#include "theatre/video_manager.hpp"

#include "engine/engine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text_label.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "platform/video_player.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

// Far beyond any film, yet the bound of what the labels show: a broken file's length or a position
// past it reads as this, and a label never grows without end.
constexpr std::int64_t kLongestMs = 1'000'000LL * 3'600'000 - 1;

// Milliseconds within [0, kLongestMs]; NaN and negatives read as 0.
std::int64_t boundedMs(double milliseconds) {
    if (!(milliseconds > 0.0))
        return 0;
    return milliseconds >= double(kLongestMs) ? kLongestMs : static_cast<std::int64_t>(milliseconds);
}

constexpr std::int64_t kHourMs = 3'600'000;

ClockReading elapsedReading(double seconds, double lengthSeconds) {
    const std::int64_t s = boundedMs(std::trunc(seconds) * 1000.0) / 1000;
    // A position past an hour takes the hours too, even where the length is unknown or too short.
    return {s, boundedMs(std::round(lengthSeconds * 1000.0)) >= kHourMs || s >= kHourMs / 1000};
}

ClockReading totalReading(double seconds) {
    const std::int64_t ms = boundedMs(std::round(seconds * 1000.0));
    return {ms / 1000, ms >= kHourMs};
}

// "mm:ss", or "h:mm:ss" with unbounded hours.
std::string clockText(ClockReading reading) {
    const std::int64_t s = reading.seconds;
    if (reading.withHours)
        return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

} // namespace

void setFittedText(engine::ui::TextLabel& label, std::string text, float fontSize) {
    if (label.text == text && label.fontSize <= fontSize)
        return;
    const engine::ui::UiRect* field = label.uiRect();
    const float width = engine::ui::textLayout(label.engine()).measure(text, fontSize);
    label.fontSize =
        field != nullptr && width > field->size().x ? fontSize * field->size().x / width : fontSize;
    label.text = std::move(text);
}

bool stoppedAtEnd(const platform::VideoPlayer& player) {
    if (player.isPlaying() || player.isPaused() || player.looping() || !player.isPrepared())
        return false;
    const std::uint64_t count = player.frameCount();
    return count > 0 && player.frame() >= static_cast<std::int64_t>(count - 1);
}

void stepBy(platform::VideoPlayer& player, double seconds) {
    const std::uint64_t count = player.frameCount();
    const double rate = player.frameRate();
    if (count == 0 || !(rate > 0.0) || !std::isfinite(seconds))
        return;
    const auto last = static_cast<std::int64_t>(count - 1);
    const double target = std::clamp(double(player.frame()) + std::round(seconds * rate), 0.0, double(last));
    const bool ended = stoppedAtEnd(player);
    if (ended && target >= double(last))
        return;
    player.setFrame(static_cast<std::int64_t>(target));
    // As after a seek on the bar: a film stopped at its end would only show the new frame.
    if (ended)
        player.play();
}

std::string VideoManager::elapsedText(double seconds, double lengthSeconds) {
    return clockText(elapsedReading(seconds, lengthSeconds));
}

std::string VideoManager::totalText(double seconds) {
    return clockText(totalReading(seconds));
}

void VideoManager::playPause() {
    if (!videoPlayer)
        return;
    if (videoPlayer->isPlaying()) {
        videoPlayer->pause();
        if (playButton)
            playButton->sprite = play;
        engine().log().info("The viewer paused the film");
    } else if (videoPlayer->isPaused() || stoppedAtEnd(*videoPlayer)) {
        // From its last frame a film would end again at once: it starts over.
        if (stoppedAtEnd(*videoPlayer))
            videoPlayer->setFrame(0);
        videoPlayer->play();
        m_showsEnd = false;
        if (playButton)
            playButton->sprite = pause;
        engine().log().info("The viewer played the film");
    }
}

void VideoManager::stepBack() {
    if (videoPlayer)
        stepBy(*videoPlayer, -backStep);
}

void VideoManager::stepForward() {
    if (videoPlayer)
        stepBy(*videoPlayer, forwardStep);
}

void VideoManager::onFrame() {
    if (!videoPlayer)
        return;
    if (stoppedAtEnd(*videoPlayer)) {
        if (!m_showsEnd && playButton)
            playButton->sprite = play;
        m_showsEnd = true;
    } else if (m_showsEnd && videoPlayer->isPlaying()) {
        // A seek after the end plays the film on from there.
        if (playButton)
            playButton->sprite = pause;
        m_showsEnd = false;
    }
    // The sizes the scene gave the labels, kept before any text is shrunk to fit.
    // Written when what they show changes: once a second, not every frame.
    if (elapsedTime) {
        if (m_elapsedFontSize <= 0.0f)
            m_elapsedFontSize = elapsedTime->fontSize;
        const ClockReading reading = elapsedReading(videoPlayer->time(), videoPlayer->length());
        if (reading != m_elapsedShown) {
            setFittedText(*elapsedTime, clockText(reading), m_elapsedFontSize);
            m_elapsedShown = reading;
        }
    }
    if (totalTime) {
        if (m_totalFontSize <= 0.0f)
            m_totalFontSize = totalTime->fontSize;
        const ClockReading reading = totalReading(videoPlayer->length());
        if (reading != m_totalShown) {
            setFittedText(*totalTime, clockText(reading), m_totalFontSize);
            m_totalShown = reading;
        }
    }
}

} // namespace app
