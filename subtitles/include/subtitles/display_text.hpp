#pragma once

#include "subtitles/subtitle_item.hpp"
#include "subtitles/subtitles_format.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace subtitles {

/// A stretch of a display line in one style.
struct StyledRun {
    std::string text;
    bool italic = false;
    bool bold = false;
    /// 0xRRGGBB, when the cue gives a colour.
    std::optional<std::uint32_t> colour;

    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

/// One line as shown: its runs in order, markup gone, entities decoded.
struct DisplayLine {
    std::vector<StyledRun> runs;

    /// The line's text without its styles.
    std::string text() const;

    friend bool operator==(const DisplayLine&, const DisplayLine&) = default;
};

/// Where on the screen a cue stands.
enum class Placement { Bottom, Top };

/// A cue's text as a viewer reads it.
struct DisplayText {
    std::vector<DisplayLine> lines;
    Placement placement = Placement::Bottom;

    friend bool operator==(const DisplayText&, const DisplayText&) = default;
};

/// Interprets a cue's text, written in `format`, for display. Lines break at the cue's own lines
/// and at \N and \n (SubStation), [br] (SubViewer), <br/> (TTML and any HTML-like markup) and "|"
/// (MicroDVD). Italic, bold and colour come from <i>, <b>, <font color>, <c.colour>, TTML's
/// tts:fontStyle, tts:fontWeight and tts:color, SubStation's {\i1}, {\b1} and {\c&HBBGGRR&}, and
/// MicroDVD's {y:i}, {y:b} and {c:$BBGGRR}. {\an7}-{\an9}, {\a5}-{\a7} and, for WebVTT,
/// `cueSettings` holding "line:" at the top half, place the cue at the top. Every other tag is
/// dropped and character references are decoded. Lines left empty are dropped.
DisplayText interpretForDisplay(const SubtitleItem& cue, const SubtitlesFormat& format,
                                std::string_view cueSettings = {});

} // namespace subtitles
