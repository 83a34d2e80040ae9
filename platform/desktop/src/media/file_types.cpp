// File types of the desktop's dialogs: extensions, MIME types and name patterns.
#include "media/file_types.hpp"

#include <algorithm>
#include <cctype>

namespace platform::desktop::media {

namespace {

// Translates between file-name extensions, MIME types and the name patterns a dialog filters by,
// with one constant table behind the lookups in both directions. An extension becomes a type,
// which later becomes patterns again: "SRT" gives "application/x-subrip", and that gives "*.srt"
// and "*.SRT". An extension outside the table travels as "*.ext" in place of a MIME type, a form
// patternsForType() takes as well.
enum class Kind { Video, Subtitle };

// `extension` must be lower case without a dot, because fileTypeForExtension() lowers its input
// and then compares exactly.
struct Entry {
    std::string_view extension;
    std::string_view type;
    Kind kind;
};

// Subtitle extensions cover every format the subtitle package reads; the parser goes by the content,
// so a ".txt" or ".xml" file is worth offering.
constexpr Entry kTable[] = {
    {"mp4", "video/mp4", Kind::Video},
    {"m4v", "video/x-m4v", Kind::Video},
    {"mkv", "video/x-matroska", Kind::Video},
    {"webm", "video/webm", Kind::Video},
    {"mov", "video/quicktime", Kind::Video},
    {"avi", "video/x-msvideo", Kind::Video},
    {"ogv", "video/ogg", Kind::Video},
    {"mpg", "video/mpeg", Kind::Video},
    {"mpeg", "video/mpeg", Kind::Video},
    {"ts", "video/mp2t", Kind::Video},
    {"m2ts", "video/mp2t", Kind::Video},
    {"wmv", "video/x-ms-wmv", Kind::Video},
    {"flv", "video/x-flv", Kind::Video},
    {"3gp", "video/3gpp", Kind::Video},
    {"srt", "application/x-subrip", Kind::Subtitle},
    {"vtt", "text/vtt", Kind::Subtitle},
    {"ass", "text/x-ssa", Kind::Subtitle},
    {"ssa", "text/x-ssa", Kind::Subtitle},
    {"sub", "text/x-microdvd", Kind::Subtitle},
    {"ttml", "application/ttml+xml", Kind::Subtitle},
    {"dfxp", "application/ttml+xml", Kind::Subtitle},
    {"xml", "application/xml", Kind::Subtitle},
    {"txt", "text/plain", Kind::Subtitle},
};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// An extension without letters, such as "001", is the same in both cases and is added once.
void addBothCases(std::vector<std::string>& patterns, std::string_view extension) {
    for (const std::string& pattern : {"*." + lower(extension), "*." + upper(extension)})
        if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
            patterns.push_back(pattern);
}

std::vector<std::string> patternsOf(Kind kind) {
    std::vector<std::string> patterns;
    for (const Entry& entry : kTable)
        if (entry.kind == kind)
            addBothCases(patterns, entry.extension);
    return patterns;
}

} // namespace

std::string fileTypeForExtension(std::string_view extension) {
    // One leading dot is dropped, so ".MP4" and "mp4" find the same row. An empty extension comes
    // out as "*.", for which patternsForType() returns nothing.
    const std::string ext = lower(extension.substr(extension.starts_with('.') ? 1 : 0));
    for (const Entry& entry : kTable)
        if (entry.extension == ext)
            return std::string(entry.type);
    return "*." + ext;
}

std::vector<std::string> patternsForType(std::string_view type) {
    std::vector<std::string> patterns;
    if (type == "*/*" || type == "*")
        return {"*"};
    if (type == "video/*")
        return videoPatterns();
    if (type.size() > 2 && type.substr(0, 2) == "*.") {
        // Dialogs split their filter text on spaces and '|': only plain extensions pass.
        const std::string_view ext = type.substr(2);
        // A second dot fails this test too: "*.tar.gz" yields an empty list, not a partial
        // pattern.
        if (std::all_of(ext.begin(), ext.end(),
                        [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '+'; }))
            addBothCases(patterns, ext);
        return patterns;
    }
    // No stop at the first match, since rows may share a type: "text/x-ssa" collects the patterns
    // of both "ass" and "ssa".
    for (const Entry& entry : kTable)
        if (entry.type == type)
            addBothCases(patterns, entry.extension);
    return patterns;
}

// Knows MIME types only; a pattern such as "*.srt" is not a subtitle type here.
bool isSubtitleType(std::string_view type) {
    return std::any_of(std::begin(kTable), std::end(kTable), [&](const Entry& entry) {
        return entry.kind == Kind::Subtitle && entry.type == type;
    });
}

std::vector<std::string> videoPatterns() {
    return patternsOf(Kind::Video);
}

// Table order, lower case before upper. DesktopFilePicker::pickFiles() compares its own list with
// this one, so the order matters.
std::vector<std::string> subtitlePatterns() {
    return patternsOf(Kind::Subtitle);
}

} // namespace platform::desktop::media
