// Names of picked files and the accept lists of the file choosers; no browser call, so that it is
// tested natively as well.
#include "platform/web/media_names.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::web {

namespace {

// Written in lower case without the dot, the form isSubtitleExtension compares against; acceptList
// appends them in this order.
constexpr std::array<std::string_view, 9> kSubtitleExtensions{"srt", "vtt", "ass", "ssa", "sub",
                                                              "ttml", "dfxp", "xml", "txt"};
constexpr std::array<std::string_view, 8> kVideoExtensions{"mp4", "m4v", "mkv", "webm", "mov", "ogv", "3gp", "ts"};

std::string lower(std::string_view s) {
    std::string out(s);
    // The bytes go through unsigned char because std::tolower is undefined for negative values,
    // which UTF-8 bytes become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Keeps the order of first insertion, and drops empty items so that joined never puts two commas
// in a row.
void addOnce(std::vector<std::string>& items, std::string item) {
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(std::move(item));
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += ',';
        out += item;
    }
    return out;
}

bool isSubtitleExtension(std::string_view extension) {
    return std::find(kSubtitleExtensions.begin(), kSubtitleExtensions.end(), extension) != kSubtitleExtensions.end();
}

} // namespace

std::string pickedFilePath(std::string_view name, std::uint64_t size) {
    std::string segment;
    segment.reserve(name.size());
    // Replaced one for one, so the length stays: "a/b.srt" of 10 bytes becomes
    // "/picked/10/a_b.srt".
    for (const char c : name)
        segment += (c == '/' || c == '\0') ? '_' : c;
    // Checked after the replacement, on the final segment: an empty name becomes "file", ".."
    // becomes "file..".
    if (segment.empty() || segment == "." || segment == "..")
        segment = "file" + segment;
    return std::string(kPickedFolder) + '/' + std::to_string(size) + '/' + segment;
}

std::string fileTypeForExtension(std::string_view extension) {
    // Takes the extension with or without its dot: "SRT" and ".SRT" both give ".srt".
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    return "." + lower(extension);
}

std::string acceptList(const std::vector<std::string>& allowedTypes) {
    std::vector<std::string> items;
    bool subtitles = false;
    for (const std::string& type : allowedTypes) {
        // A comma would split one type into two in the attribute.
        if (type.find(',') != std::string::npos)
            continue;
        // Only extensions are lowered; a MIME type stays as given, so two spellings differing in
        // case are both kept.
        const std::string item = type.starts_with('.') ? lower(type) : type;
        subtitles = subtitles || (item.starts_with('.') && isSubtitleExtension(std::string_view(item).substr(1)));
        addOnce(items, item);
    }
    // Runs after the loop so that the caller's types come first: {".vtt"} gives
    // ".vtt,.srt,.ass,.ssa" and so on, with ".vtt" not repeated.
    if (subtitles)
        for (const std::string_view extension : kSubtitleExtensions)
            addOnce(items, "." + std::string(extension));
    return joined(items);
}

std::string videoAcceptList(std::string_view mimeType) {
    std::vector<std::string> items;
    if (mimeType.find(',') == std::string_view::npos)
        addOnce(items, std::string(mimeType));
    // An exact match: "video/mp4" is returned alone, without the extensions.
    if (mimeType == "video/*")
        for (const std::string_view extension : kVideoExtensions)
            addOnce(items, "." + std::string(extension));
    return joined(items);
}

} // namespace platform::web
