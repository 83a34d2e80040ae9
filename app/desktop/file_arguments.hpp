#pragma once

#include "desktop/command_line.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace app::desktop {

/// Whether the file a command-line argument names is a subtitle file (else it is taken for a film).
using IsSubtitleFile = std::function<bool(const std::string& path)>;

/// The command line with its files sorted in: each is a subtitle file when `isSubtitleFile` says so,
/// else a film; films go after any --videos and subtitle files after any --subtitles, in the order
/// given, and `files` is emptied. With at least one film and no --scene, the run starts in the headset
/// with the films picked: at the theatre selection with the film chosen when there is one video in
/// all, else at the video selection. Subtitle files alone only answer the subtitle picker.
CommandLine withFileArguments(CommandLine commandLine, const IsSubtitleFile& isSubtitleFile);

/// Files bigger than this are films, whatever they hold: no subtitle file comes near it, and a film
/// is not read through to find out.
inline constexpr std::uintmax_t kMaxSubtitleFileBytes = 16u << 20;

/// True when `path` is a regular file of at most kMaxSubtitleFileBytes, not binary from its first
/// bytes (a NUL in text that is not UTF-16 or UTF-32), that the subtitle parsers read
/// (as the theatre reads it: UTF-8 or by byte-order mark) with at least one cue that has a time to
/// show at. Unreadable and missing files are not subtitle files.
bool readsAsSubtitles(const std::filesystem::path& path);

} // namespace app::desktop
