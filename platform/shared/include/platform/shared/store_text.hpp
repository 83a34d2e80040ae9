#pragma once

#include "engine/store.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shared {

/// Deeper than this, a member the store does not understand is not kept: writing it back would recurse
/// once per level in the JSON library's serializer.
inline constexpr std::size_t kMaxKeptDepth = 64;

/// The text of a store holding `values`, with the members `unknownMembers` holds (a JSON object's text,
/// or empty) beside them: one JSON object, a member per key (see platform::desktop::JsonStore for the
/// shapes of floats, byte strings and keys that are not UTF-8).
std::string storeText(const engine::MemoryStore& values, const std::string& unknownMembers);

/// Values parsed from a store's text; none when the text is not a JSON object. Members of an unknown
/// shape are left out, their names given to `unused` with whether they are kept: when `unknownMembers`
/// is given, it receives them as a JSON object's text (empty when there are none), all but those nested
/// deeper than kMaxKeptDepth.
std::optional<engine::MemoryStore>
parseStoreText(std::string_view text, const std::function<void(std::string_view name, bool kept)>& unused,
               std::string* unknownMembers);

} // namespace platform::shared
