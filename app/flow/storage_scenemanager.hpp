#pragma once

#include "engine/behaviour.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {

/// The storage access screen's behaviour, and the owner of the picks that every later screen reads.
/// The statics live for the whole run: no scene change clears them, and "none" (no pick yet) stays
/// distinct from an empty pick.
class StorageScenemanager : public engine::Behaviour {
public:
    /// Absolute paths of the picked videos, in the gallery picker's order; none before the first pick.
    static inline std::optional<std::vector<std::string>> videoPaths;
    /// Absolute paths of the picked subtitle files; none when none were ever picked.
    static inline std::optional<std::vector<std::string>> subPaths;
    /// The chosen video's path; none until a tile is chosen.
    static inline std::optional<std::string> videoPath;
};

} // namespace app
