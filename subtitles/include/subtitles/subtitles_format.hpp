#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace subtitles {

/// A known subtitle format. The seven instances below are the only ones; they are compared by
/// identity (address) and are constant for the whole run, which is why they are const here.
struct SubtitlesFormat {
    std::string_view name;
    /// A pattern the extension of a file name is tested against, letter case ignored and not anchored;
    /// none for a format without a file extension.
    std::optional<std::string_view> extension;

    static const SubtitlesFormat kSubRip;
    static const SubtitlesFormat kMicroDvd;
    static const SubtitlesFormat kSubViewer;
    static const SubtitlesFormat kSubStationAlpha;
    static const SubtitlesFormat kTtml;
    static const SubtitlesFormat kWebVtt;
    static const SubtitlesFormat kYoutubeXml;

    /// The seven formats in the order the most-likely-format search tests their patterns.
    static const std::array<const SubtitlesFormat*, 7> kSupportedFormats;

    /// True when this format's extension pattern matches somewhere in `fileExtension`, case ignored.
    bool extensionMatches(std::string_view fileExtension) const;

    SubtitlesFormat(const SubtitlesFormat&) = delete;
    SubtitlesFormat& operator=(const SubtitlesFormat&) = delete;

private:
    constexpr SubtitlesFormat(std::string_view name, std::optional<std::string_view> extension)
        : name(name), extension(extension) {}
};

// Constant-initialised, so they are usable from any static initialiser.
inline constexpr SubtitlesFormat SubtitlesFormat::kSubRip{"SubRip", "\\.srt"};
inline constexpr SubtitlesFormat SubtitlesFormat::kMicroDvd{"MicroDvd", "\\.sub"};
inline constexpr SubtitlesFormat SubtitlesFormat::kSubViewer{"SubViewer", "\\.sub"};
inline constexpr SubtitlesFormat SubtitlesFormat::kSubStationAlpha{"SubStationAlpha", "\\.ssa"};
inline constexpr SubtitlesFormat SubtitlesFormat::kTtml{"TTML", "\\.ttml"};
inline constexpr SubtitlesFormat SubtitlesFormat::kWebVtt{"WebVTT", "\\.vtt"};
inline constexpr SubtitlesFormat SubtitlesFormat::kYoutubeXml{"YoutubeXml", std::nullopt};

inline constexpr std::array<const SubtitlesFormat*, 7> SubtitlesFormat::kSupportedFormats{
    &kSubRip, &kMicroDvd, &kSubViewer, &kSubStationAlpha,
    &kTtml,   &kWebVtt,   &kYoutubeXml};

} // namespace subtitles
