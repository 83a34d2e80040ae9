/*
 * Keeps the viewer's corrections as one text under a single store key. encodeLayouts and
 * decodeLayouts convert between that text and a list, and remember decodes the whole list, edits
 * it and writes it back whole. recall decodes afresh for each lookup. mergeLayouts works on lists
 * alone and leaves reading and writing the store to its caller.
 */
#include "theatre/film_layout_memory.hpp"

#include "engine/store.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

using platform::FilmLayout;
using platform::Projection;
using platform::StereoLayout;

constexpr std::string_view kVersion = "L1";
// The stored digits are the enumerators' own numeric values, so these counts must match the enums,
// and reordering an enum would change the meaning of texts already stored.
constexpr int kStereoKinds = 5;
constexpr int kProjectionKinds = 3;
// An identity is a path and a size: longer than any path a system allows, it is damage.
constexpr std::size_t kLongestIdentity = 1 << 16;

} // namespace

std::string encodeLayouts(const std::vector<RememberedLayout>& films) {
    std::string text(kVersion);
    const std::size_t count = std::min(films.size(), kRememberedLayouts);
    for (std::size_t i = 0; i < count; ++i) {
        const RememberedLayout& film = films[i];
        // Stereo value 1, projection value 0 and the identity "/a.mp4" give "106:/a.mp4", so a
        // table holding that film alone reads "L1106:/a.mp4".
        text.push_back(static_cast<char>('0' + static_cast<int>(film.layout.stereo)));
        text.push_back(static_cast<char>('0' + static_cast<int>(film.layout.projection)));
        text += std::to_string(film.identity.size());
        text.push_back(':');
        text += film.identity;
    }
    return text;
}

std::vector<RememberedLayout> decodeLayouts(std::string_view text) {
    if (!text.starts_with(kVersion))
        return {};
    std::vector<RememberedLayout> films;
    std::size_t at = kVersion.size();
    while (at < text.size()) {
        // The shortest record is two layout digits, one length digit and the colon. This also
        // keeps the read of text[at + 1] inside the text.
        if (text.size() - at < 4)
            return {};
        const int stereo = text[at] - '0';
        const int projection = text[at + 1] - '0';
        if (stereo < 0 || stereo >= kStereoKinds || projection < 0 || projection >= kProjectionKinds)
            return {};
        at += 2;
        std::size_t length = 0;
        const char* begin = text.data() + at;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(begin, end, length);
        // A length too large for size_t comes back as an error, and `stop` is compared with the
        // end before it is dereferenced.
        if (error != std::errc{} || stop == begin || stop == end || *stop != ':' || length > kLongestIdentity)
            return {};
        at += static_cast<std::size_t>(stop - begin) + 1;
        // Without this test substr would quietly shorten an identity that was cut off. Subtracting
        // avoids an overflow that at + length could have.
        if (text.size() - at < length)
            return {};
        films.push_back({.identity = std::string(text.substr(at, length)),
                         .layout = {.stereo = static_cast<StereoLayout>(stereo),
                                    .projection = static_cast<Projection>(projection)}});
        at += length;
        // Text after the last film that fits is neither read nor checked.
        if (films.size() == kRememberedLayouts)
            break;
    }
    return films;
}

std::vector<RememberedLayout> mergeLayouts(const std::vector<RememberedLayout>& saved,
                                           const std::vector<RememberedLayout>& ours,
                                           const std::vector<RememberedLayout>& theirs) {
    const auto find = [](const std::vector<RememberedLayout>& films,
                         const std::string& identity) -> const RememberedLayout* {
        for (const RememberedLayout& film : films)
            if (film.identity == identity)
                return &film;
        return nullptr;
    };
    // With saved A, B, ours A changed, B and theirs A, B, C, the result is our A, then B and C.
    // Had B been missing from ours it would be dropped, even if the other program had changed it.
    std::vector<RememberedLayout> merged;
    for (const RememberedLayout& film : ours)
        if (const RememberedLayout* before = find(saved, film.identity); before == nullptr || *before != film)
            merged.push_back(film);
    for (const RememberedLayout& film : theirs) {
        const bool forgottenHere =
            find(saved, film.identity) != nullptr && find(ours, film.identity) == nullptr;
        if (!forgottenHere && find(merged, film.identity) == nullptr)
            merged.push_back(film);
    }
    // The cut falls at the end, so corrections made here outlast the other program's.
    if (merged.size() > kRememberedLayouts)
        merged.resize(kRememberedLayouts);
    return merged;
}

std::string layoutKey(const FilmIdentity& film) {
    std::string key = film.path;
    // Tests whether a size is known, not whether it is non-zero: an empty file still gets the
    // separator and "0".
    if (film.size) {
        key.push_back('\x1f');
        key += std::to_string(*film.size);
    }
    return key;
}

std::optional<FilmLayout> FilmLayoutMemory::recall(std::string_view identity) const {
    for (const RememberedLayout& film : decodeLayouts(m_store->getString(kFilmLayoutsKey)))
        if (film.identity == identity)
            return film.layout;
    return std::nullopt;
}

void FilmLayoutMemory::remember(std::string_view identity, FilmLayout choice, FilmLayout detected) {
    const std::string text = m_store->getString(kFilmLayoutsKey);
    std::vector<RememberedLayout> films = decodeLayouts(text);
    const std::size_t before = films.size();
    // Removing the old entry first keeps each identity single and lets a repeated correction move
    // to the front.
    std::erase_if(films, [&](const RememberedLayout& film) { return film.identity == identity; });
    if (choice == detected) {
        // Nothing was forgotten, so the store is not written.
        if (films.size() == before)
            return;
    } else {
        films.insert(films.begin(), {.identity = std::string(identity), .layout = choice});
        if (films.size() > kRememberedLayouts)
            films.resize(kRememberedLayouts);
    }
    // Forgetting the last film removes the key instead of leaving a bare version tag.
    if (films.empty())
        m_store->deleteKey(kFilmLayoutsKey);
    else
        m_store->setString(kFilmLayoutsKey, encodeLayouts(films));
}

} // namespace app
