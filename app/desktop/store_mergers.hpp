#pragma once

#include "platform/desktop/json_store.hpp"

namespace app::desktop {

/// How the desktop store settles the keys whose values are collections when another Matinee changed
/// them too: the favourites merge path by path (mergeFavourites), the films' layout corrections film
/// by film (mergeLayouts); every other key is one value, and the last save's stands.
void addStoreMergers(platform::desktop::JsonStore& store);

/// The favourites' merger, as addStoreMergers sets it.
platform::desktop::JsonStore::Merger favouritesMerger();
/// The films' layout corrections' merger, as addStoreMergers sets it.
platform::desktop::JsonStore::Merger filmLayoutsMerger();

} // namespace app::desktop
