/*
 * Stores a list of paths as one comma-separated text, reads it back, and merges two lists that
 * were changed separately. The encoder picks a plain form or an escaped form opened by a marker
 * character, and the decoder tells them apart by that first character alone. Empty paths are
 * dropped in both directions, so they do not survive a round trip.
 */
#include "library/favourites_codec.hpp"

#include <algorithm>

namespace app {

namespace {

// The plain form cannot carry a "," inside a path, and text that begins with the marker would be
// read back as the escaped form.
bool holds(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

bool needsEscaping(const std::vector<std::string>& paths) {
    bool first = true;
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        // The marker matters only at the very start of the text, hence only in the first path that
        // is not empty; a comma matters in every path.
        if (path.find(',') != std::string::npos || (first && path.front() == kEscapedFavourites))
            return true;
        first = false;
    }
    return false;
}

} // namespace

std::string encodeFavourites(const std::vector<std::string>& paths) {
    const bool escaped = needsEscaping(paths);
    std::string text;
    if (escaped)
        text += kEscapedFavourites;
    bool first = true;
    for (const std::string& path : paths) {
        if (path.empty())
            continue;
        if (!first)
            text += ',';
        first = false;
        if (!escaped) {
            text += path;
            continue;
        }
        for (char c : path) {
            // The backslash needs escaping too, or the decoder would take one inside a path for an
            // escape. The paths "a,b" and "c" become a\,b,c after the marker.
            if (c == ',' || c == '\\')
                text += '\\';
            text += c;
        }
    }
    return text;
}

std::vector<std::string> decodeFavourites(std::string_view text) {
    std::vector<std::string> paths;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            paths.push_back(std::move(piece));
        // A moved-from string has an unspecified value, so it is cleared before the next piece is
        // gathered.
        piece.clear();
    };
    if (text.empty() || text.front() != kEscapedFavourites) {
        for (char c : text) {
            if (c == ',')
                flush();
            else
                piece += c;
        }
        flush();
        return paths;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        if (c == '\\' && i + 1 < text.size())
            piece += text[++i];
        else if (c == ',')
            flush();
        else
            piece += c;
    }
    flush();
    return paths;
}

// Treats `saved` as the common starting point. With saved {a, b}, ours {b, c} and theirs {a, b,
// d}, a is dropped because we removed it, b and d stay, and c is appended, giving b, d, c.
MergedFavourites mergeFavourites(const std::vector<std::string>& saved, const std::vector<std::string>& ours,
                                 const std::vector<std::string>& theirs, std::size_t capacity) {
    MergedFavourites merged;
    for (const std::string& path : theirs)
        if (holds(ours, path) || !holds(saved, path))
            merged.paths.push_back(path);
    for (const std::string& path : ours) {
        // A path of ours that was already saved is not added back, so one they removed stays
        // removed.
        if (holds(saved, path) || holds(merged.paths, path))
            continue;
        // The capacity limits only our additions; their paths are kept even beyond it. What does
        // not fit is reported in noRoom.
        if (merged.paths.size() < capacity)
            merged.paths.push_back(path);
        else
            merged.noRoom.push_back(path);
    }
    return merged;
}

} // namespace app
