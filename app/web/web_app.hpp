#pragma once

namespace app::web {

/// Runs the app in the page: the store, the services, the engine and the first scene, then one frame
/// per animation frame of the browser for as long as the page lives. The address may hold ?scene=NAME
/// (start there) and &head=YAW,PITCH (the direction the view starts in, degrees), as the desktop's
/// --scene and --head do.
void runWebApp();

} // namespace app::web
