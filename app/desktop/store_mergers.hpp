#pragma once

#include "platform/desktop/json_store.hpp"

namespace app::desktop {

/// How the desktop store settles the keys whose values are collections when another Matinee changed
/// them too: the favourites merge path by path (mergeFavourites); every other key is one value, and
/// the last save's stands.
void addStoreMergers(platform::desktop::JsonStore& store);

/// The favourites' merger, as addStoreMergers sets it.
platform::desktop::JsonStore::Merger favouritesMerger();

} // namespace app::desktop
