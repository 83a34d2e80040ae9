#pragma once

namespace engine {
class Engine;
namespace ui {
class RawImage;
}
} // namespace engine

namespace app::scenes {

struct TheatreParts;

/// Where the theatre remembers its film and offers to go on from there: the object "Resume" with the
/// ResumeMemory and the ResumeOffer of the screen's player, and on the rig, straight ahead over the
/// screen, the hidden "ResumePanel" with "ResumeButton" (its label "ResumeText") and
/// "StartOverButton". Call once the rest of the theatre is made, the bar's visibility manager
/// included: the offer's frame comes after that manager's, and `reticle` is the one it colours.
void addResumeOffer(engine::Engine& engine, const TheatreParts& parts, engine::ui::RawImage& reticle);

} // namespace app::scenes
