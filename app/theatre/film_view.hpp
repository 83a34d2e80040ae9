#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "platform/film_layout.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Mesh;
class MeshRenderer;
class Object;
} // namespace engine

namespace app {

class EnvironmentControl;

/// How the theatre shows the film on this picture's object: its stereo layout and projection, found
/// from the file (its metadata, then its name), corrected by the viewer and remembered per file.
/// Main thread only.
///
/// Each eye sees its own picture of a stereo frame: the picture's renderer (and the surround's) get a
/// texture region per eye, and the screen keeps one eye's shape (the PictureFit's aspectScale). A 180
/// or 360 degree film is shown on `surround`, an inward sphere or half sphere of kSurroundRadius
/// centred on the viewer's head, its front (the middle of the picture) towards +z until recentred.
/// While it is, the theatre gives way: the `room`'s objects are made inactive and the screen's
/// renderers (frame, masking, picture, bars) are disabled, the screen's collider staying where the gaze
/// finds it; the rig's bar and panels, which are nearer than the surround, draw over it. Only what
/// this component turned off is turned on again when the film goes flat, or when the picture goes while
/// no seat is chosen (choosing another seat needs the room); the picture going for a panel or the way
/// home keeps the dark. The layout is looked at again every tick: a new source, and metadata that
/// arrives once the player is prepared, change it unless the viewer has chosen one for the file.
class FilmView : public engine::Component, public engine::Ticking {
public:
    /// Metres: beyond every screen, subtitle and panel a theatre places, well inside the camera's far
    /// plane.
    static constexpr float kSurroundRadius = 100.0f;

    /// The room's own root objects (walls, seats, scenery), hidden while the film surrounds the viewer.
    std::vector<engine::Ref<engine::Object>> room;
    /// The screen whose frame and masking give way with the picture.
    engine::Ref<engine::Object> screen;
    /// A root object with an unlit mesh renderer: the surface of a 180 or 360 degree film.
    engine::Ref<engine::Object> surround;
    /// The theatre's controller: whether a seat is chosen.
    engine::Ref<EnvironmentControl> control;

    /// Shows the film in `layout` from the next frame, and remembers it as the viewer's choice for
    /// this file.
    void setLayout(platform::FilmLayout layout);
    platform::FilmLayout layout() const { return m_layout; }

    /// Turns a 180 or 360 degree film so that its front faces `forward` (a world direction, the
    /// viewer's gaze); a flat film is left as it is.
    void recentre(engine::Vec3 forward);
    /// The film's front: radians about the vertical from +z, to the right positive.
    float frontYaw() const { return m_frontYaw; }

    void tick(float dt) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void follow();
    void show(platform::FilmLayout layout);
    void placeSurround();
    void hideTheatre();
    void restoreTheatre();
    bool seated() const;

    platform::FilmLayout m_layout{};
    platform::FilmLayout m_detected{};
    // What it was detected from: judged again only when one of them changes.
    std::optional<platform::FilmLayout> m_inFile;
    double m_aspect = 0.0;
    std::optional<platform::FilmLayout> m_chosen;
    std::optional<std::string> m_source;
    std::string m_identity;
    float m_frontYaw = 0.0f;
    std::shared_ptr<engine::Mesh> m_sphere;
    std::shared_ptr<engine::Mesh> m_hemisphere;
    bool m_theatreHidden = false;
    std::vector<engine::Ref<engine::Object>> m_hiddenObjects;
    std::vector<engine::Ref<engine::MeshRenderer>> m_hiddenRenderers;
};

} // namespace app
