#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop::media {

/// One entry of a file dialog's type list: a label and the name patterns it shows ("*.mp4").
struct DialogFilter {
    std::string label;
    std::vector<std::string> patterns;
};

/// The MIME type of a file-name extension given without the dot, letter case ignored: the types of the
/// videos and subtitle files the app deals in, "*.ext" (lower case) for any other extension.
std::string fileTypeForExtension(std::string_view extension);

/// Name patterns for a type: a MIME type of the table, a family ("video/*": every video extension), or a
/// pattern as it is ("*.ext"). Each extension comes in lower and upper case, since file choosers match
/// letter case. Empty for an unknown type.
std::vector<std::string> patternsForType(std::string_view type);

/// True when `type` is a subtitle type of the table.
bool isSubtitleType(std::string_view type);

/// Patterns for every video extension, and for every subtitle extension.
std::vector<std::string> videoPatterns();
std::vector<std::string> subtitlePatterns();

} // namespace platform::desktop::media
