#pragma once

#include "engine/behaviour.hpp"

namespace app {

/// Marks the object that holds a screen's scene-loading controls; no fields or operations of its own.
class SceneLoader : public engine::Behaviour {};

/// Marks the storage screen's interface root; no fields or operations of its own.
class StorageAccessUi : public engine::Behaviour {};

} // namespace app
