#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

/// A browser has no charset detector for old subtitle files (text that is neither UTF-8 nor marked);
/// it has TextDecoder. The encodings tried are the legacy ones of the viewer's languages, then
/// Windows-1252, the most common encoding of such files.

/// The legacy encodings (WHATWG labels) files in `languages` (BCP 47 tags, most preferred first) were
/// most likely written in, in that order, each once; windows-1252 among them, last unless a language
/// put it earlier.
std::vector<std::string> legacyEncodingsFor(const std::vector<std::string>& languages);

/// The page's languages (navigator.languages), or the runtime's locale where there is no navigator.
std::vector<std::string> browserLanguages();

/// `bytes` as UTF-8, read in the most plausible of `encodings`: each the bytes are valid in is scored by
/// the words that mix two scripts (a Cyrillic reading of French gives "ЙVЙNEMENTS") and the control
/// characters it yields; the lowest score wins, the earlier encoding on a tie. None when the bytes are
/// valid in none of them or the browser knows none.
std::optional<std::string> decodeLegacyText(std::string_view bytes, const std::vector<std::string>& encodings);

/// A decoder for the subtitle readers (subtitles::LegacyDecoder): the encodings of the page's languages,
/// worked out once, at this call.
std::function<std::optional<std::string>(std::string_view)> browserLegacyDecoder();

} // namespace platform::web
