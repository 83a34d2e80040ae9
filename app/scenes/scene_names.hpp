#pragma once

#include <string_view>

namespace app::scenes {

/// The splash scene is the first the engine loads; nothing refers to it by name but the start-up.
inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kStorageAccess = "StorageAccess";
inline constexpr std::string_view kMovieSelection = "MovieSelection";
inline constexpr std::string_view kTheatreSelection = "TheatreSelection";
/// The theatre treated specially: a dark space with a floating screen and no panels.
inline constexpr std::string_view kVoid = "void";

} // namespace app::scenes
