#pragma once

#include "engine/behaviour.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

#include <functional>
#include <string>

namespace engine {
class Object;
}

namespace app {

class EnvironmentControl;

/// Where the theatre's screen stands and how the theatre is turned for the viewer, on the rig:
/// the screen's size and distance (a free screen, the void's) or its size in the room's
/// frame (a hall, where the seat decides the distance), the tilt for watching lying down, and the
/// turn that brings the screen to where the viewer looks. Size, distance and tilt are remembered in
/// the store, the screen's per theatre. Scene references are weak; an unset one is skipped.
class ScreenPlacement : public engine::Behaviour {
public:
    /// Comfortable limits of a free screen: no nearer than this to the eye, metres...
    static constexpr float kNearest = 1.5f;
    static constexpr float kFarthest = 30.0f;
    /// ...and its width as the eye sees it, degrees.
    static constexpr float kWidestDegrees = 100.0f;
    static constexpr float kNarrowestDegrees = 20.0f;
    /// A hall's screen against its size as built.
    static constexpr float kSmallestScale = 0.5f;
    static constexpr float kSizeStep = 1.12f;
    static constexpr float kDistanceStep = 1.25f;
    static constexpr int kTiltStep = 15;
    static constexpr int kMostTilt = 90;

    /// The screen ("Screen", its picture and subtitles among its children).
    engine::Ref<engine::Object> screen;
    /// The node between the rig and the view camera: the tilt and a hall's turn are its rotation.
    engine::Ref<engine::Object> viewTurn;
    /// The control bar's and the panels' parent under the rig: it turns with a free screen.
    engine::Ref<engine::Object> controls;
    /// The theatre's controller: the placement holds once a seat is chosen.
    engine::Ref<EnvironmentControl> control;
    /// True where nothing frames the screen (the void): it moves about the viewer.
    bool freeScreen = false;
    /// The largest size of the screen's frame that the room's frame holds, metres (a hall); zero
    /// for the size as built.
    engine::Vec2 roomFrame{0.0f};
    /// Bends a curved screen's meshes for a radius in the screen's own units; none for a flat one.
    std::function<void(float)> bend;

    /// Each step is refused (false, nothing changes) where it would break a limit.
    bool larger();
    bool smaller();
    bool nearer();
    bool farther();
    bool canGrow() const;
    bool canShrink() const;
    bool canComeNearer() const;
    bool canGoFarther() const;
    /// Whether the distance is the viewer's to choose (false in a hall).
    bool distanceIsFree() const { return freeScreen; }

    /// Degrees the theatre is turned up, from 0 to kMostTilt in kTiltStep steps.
    int tilt() const { return m_tilt; }
    bool tiltUp();
    bool tiltDown();

    /// Brings the screen to the world direction `gaze`: a free screen turns about the eye, a hall
    /// turns the view about it.
    void recentre(engine::Vec3 gaze);

    /// The screen's size against its size as built.
    float scale() const;
    /// Metres from the eye to a free screen's middle (to the built screen in a hall).
    float distance() const;
    /// The screen's width as the eye sees it, degrees.
    float widthDegrees() const;

protected:
    void onStart() override;
    void onFrame() override;

private:
    float degreesFor(float width, float distance) const;
    float widthFor(float degrees, float distance) const;
    engine::Vec3 eye() const;
    void apply();
    void remember();
    std::string key(const char* name) const;

    engine::Vec3 m_builtCentre{0.0f};
    engine::Quat m_builtRotation = engine::identityRotation();
    engine::Vec3 m_builtScale{1.0f};
    engine::Vec2 m_builtFrame{0.0f};
    // A free screen: its width and distance, metres, and its direction from the eye (none until the
    // first seat: then the way to the screen as built).
    float m_width = 0.0f;
    float m_distance = 0.0f;
    engine::Vec3 m_direction{0.0f};
    float m_scale = 1.0f;
    int m_tilt = 0;
    float m_turn = 0.0f;
    engine::Ref<engine::Object> m_placedFor;
    engine::Vec3 m_placedAt{0.0f};
    bool m_dirty = true;
};

} // namespace app
