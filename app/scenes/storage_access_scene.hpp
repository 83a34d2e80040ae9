#pragma once

#include "settings.hpp"

namespace engine {
class Engine;
}
namespace platform {
struct Services;
}

namespace app::scenes {

/// kStorageAccess: the flat portrait screen, a screen-space canvas whose layout holds the video step
/// and, to its right, the subtitle step; the animation "SelectSubs" slides between them. Objects
/// "StorageManager" (StorageSceneManager), "AdManager", "Layout" (the animation), and the buttons
/// "SelectVideosButton", "SelectSubsButton", "BackButton" and "SkipButton". The picked-videos list
/// "PickedVideos" on the subtitle step clips its rows to its area and scrolls them (ScrollArea), with
/// a "ScrollIndicator" while they overflow. Keeps references to the services, which must outlive the
/// scene.
void buildStorageAccess(engine::Engine& engine, const platform::Services& services, const Settings& settings);

} // namespace app::scenes
