#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace subtitles {

/// A known subtitle format. The seven instances below are the only ones; they are compared by
/// identity (address) and are constant for the whole run, which is why they are const here.
struct SubtitlesFormat {
    std::string_view Name;
    /// A pattern the extension of a file name is tested against, letter case ignored and not anchored;
    /// none for a format without a file extension.
    std::optional<std::string_view> Extension;

    static const SubtitlesFormat SubRipFormat;
    static const SubtitlesFormat MicroDvdFormat;
    static const SubtitlesFormat SubViewerFormat;
    static const SubtitlesFormat SubStationAlphaFormat;
    static const SubtitlesFormat TtmlFormat;
    static const SubtitlesFormat WebVttFormat;
    static const SubtitlesFormat YoutubeXmlFormat;

    /// The seven formats in the order the most-likely-format search tests their patterns.
    static const std::array<const SubtitlesFormat*, 7> SupportedSubtitlesFormats;

    /// True when this format's extension pattern matches somewhere in `extension`, case ignored.
    bool extensionMatches(std::string_view extension) const;

    SubtitlesFormat(const SubtitlesFormat&) = delete;
    SubtitlesFormat& operator=(const SubtitlesFormat&) = delete;

private:
    constexpr SubtitlesFormat(std::string_view name, std::optional<std::string_view> extension)
        : Name(name), Extension(extension) {}
};

// Constant-initialised, so they are usable from any static initialiser.
inline constexpr SubtitlesFormat SubtitlesFormat::SubRipFormat{"SubRip", "\\.srt"};
inline constexpr SubtitlesFormat SubtitlesFormat::MicroDvdFormat{"MicroDvd", "\\.sub"};
inline constexpr SubtitlesFormat SubtitlesFormat::SubViewerFormat{"SubViewer", "\\.sub"};
inline constexpr SubtitlesFormat SubtitlesFormat::SubStationAlphaFormat{"SubStationAlpha", "\\.ssa"};
inline constexpr SubtitlesFormat SubtitlesFormat::TtmlFormat{"TTML", "\\.ttml"};
inline constexpr SubtitlesFormat SubtitlesFormat::WebVttFormat{"WebVTT", "\\.vtt"};
inline constexpr SubtitlesFormat SubtitlesFormat::YoutubeXmlFormat{"YoutubeXml", std::nullopt};

inline constexpr std::array<const SubtitlesFormat*, 7> SubtitlesFormat::SupportedSubtitlesFormats{
    &SubRipFormat, &MicroDvdFormat, &SubViewerFormat, &SubStationAlphaFormat,
    &TtmlFormat,   &WebVttFormat,   &YoutubeXmlFormat};

} // namespace subtitles
