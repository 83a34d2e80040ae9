#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

/// Folder of the wasm file system under which picked files are named (and subtitle files written).
inline constexpr std::string_view kPickedFolder = "/picked";

/// The path the app knows a picked file by: kPickedFolder/<size>/<name>. A browser gives no path, so
/// the name and the byte size stand for the file: picked again, it gets the same path (a favourite
/// shows again), and its name stays the last segment, which the subtitles are matched to films by.
/// A name that could not be a path segment ('/', NUL, "." or "..", empty) has those parts replaced.
std::string pickedFilePath(std::string_view name, std::uint64_t size);

/// The file chooser's type for a file-name extension given without the dot: ".srt" (lower case),
/// as an accept list names it; phones' choosers know few subtitle MIME types.
std::string fileTypeForExtension(std::string_view extension);

/// The accept attribute for a pick of `allowedTypes` (values of fileTypeForExtension or MIME types):
/// the types as given, and when any is a subtitle extension, every subtitle extension the player
/// reads, since the readers go by the content. Empty (any file) when nothing is given.
std::string acceptList(const std::vector<std::string>& allowedTypes);

/// The accept attribute for the gallery's pick of `mimeType` ("video/*"): the type, and for "video/*"
/// also the video extensions, which some choosers do not count as videos (.mkv).
std::string videoAcceptList(std::string_view mimeType);

} // namespace platform::web
