#pragma once

#include <array>
#include <string_view>

namespace app::scenes {

/// The splash scene is the first the engine loads; nothing refers to it by name but the start-up.
inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kStorageAccess = "StorageAccess";
inline constexpr std::string_view kMovieSelection = "MovieSelection";
inline constexpr std::string_view kTheatreSelection = "TheatreSelection";
/// A classic hall: rows of seats rising towards the back, a stage and a framed screen.
inline constexpr std::string_view kClassicHall = "ClassicHall";
/// A small room without seat choice: the viewer sits at a fixed place in front of the screen.
inline constexpr std::string_view kScreeningRoom = "ScreeningRoom";
/// The theatre treated specially: a dark space with a floating screen and no panels.
inline constexpr std::string_view kVoid = "void";

/// Every theatre scene, in the order a theatre panel offers them.
inline constexpr std::array<std::string_view, 3> kTheatres{kClassicHall, kScreeningRoom, kVoid};

} // namespace app::scenes
