/*
 * Fits the merge functions for favourites and film layouts to the store's merger interface. Each
 * merger receives the value last saved, ours and theirs, decodes all three into lists, merges them
 * and encodes the result again. A value that is absent or not a string counts as an empty list.
 */
#include "desktop/store_mergers.hpp"

#include "library/favourites_codec.hpp"
#include "library/video_select.hpp"
#include "theatre/film_layout_memory.hpp"

#include <string>
#include <vector>

namespace app::desktop {

namespace {

using Value = platform::desktop::JsonStore::Value;

// A value of another kind where the favourites should be reads as no favourites, as the app reads it.
std::vector<std::string> pathsOf(const std::optional<Value>& value) {
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text != nullptr ? decodeFavourites(*text) : std::vector<std::string>{};
}

} // namespace

platform::desktop::JsonStore::Merger favouritesMerger() {
    return [](const std::optional<Value>& saved, const std::optional<Value>& ours,
              const std::optional<Value>& theirs) {
        const MergedFavourites merged =
            mergeFavourites(pathsOf(saved), pathsOf(ours), pathsOf(theirs), VideoSelect::kCapacity);
        // The value holds the paths that fitted; the problem stays empty unless some did not, and
        // then quotes each of them in turn.
        platform::desktop::JsonStore::Merged result{Value(encodeFavourites(merged.paths)), {}};
        if (!merged.noRoom.empty()) {
            result.problem = "Another Matinee filled the favourites; no room for";
            for (const std::string& path : merged.noRoom)
                result.problem += " \"" + path + "\"";
        }
        return result;
    };
}

platform::desktop::JsonStore::Merger filmLayoutsMerger() {
    return [](const std::optional<Value>& saved, const std::optional<Value>& ours,
              const std::optional<Value>& theirs) {
        const auto films = [](const std::optional<Value>& value) {
            const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
            return text != nullptr ? decodeLayouts(*text) : std::vector<RememberedLayout>{};
        };
        const std::vector<RememberedLayout> merged = mergeLayouts(films(saved), films(ours), films(theirs));
        // When no layout is left, the value stays as default-built and no empty list is encoded.
        // The favourites differ: theirs is encoded even when empty.
        platform::desktop::JsonStore::Merged result;
        if (!merged.empty())
            result.value = Value(encodeLayouts(merged));
        return result;
    };
}

// The mergers capture nothing, so they do not depend on anything that ends with this call.
void addStoreMergers(platform::desktop::JsonStore& store) {
    store.setMerger(VideoSelect::kStoreKey, favouritesMerger());
    store.setMerger(std::string(kFilmLayoutsKey), filmLayoutsMerger());
}

} // namespace app::desktop
