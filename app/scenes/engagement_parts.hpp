#pragma once

#include "common/picked_videos_def.hpp"
#include "engine/math.hpp"
#include "settings.hpp"

#include <string>

namespace engine {
class Engine;
class Object;
class Animator;
} // namespace engine
namespace platform {
struct Services;
}

namespace app {
class AnimatorUtility;
class AmbientRefresh;
class GazePointer;
class TurnTowardViewer;
class ProVersionMarketing;
class ReviewSystem;
class SelectedMovieList;
class SetYRotationWithinRange;
class Wind;
} // namespace app

// Builders for the engagement pieces and the small motion behaviours, for the scene builders to call.
// Object names made here: "PickedVideos" > "Content", "Loading", "PickedVideoRow" (the inactive row
// template) > "Thumbnail", "Mark"; "ReviewSystem"; "ProPopup" > "Message", "GetPro", "Close";
// "ProVersionMarketing"; "DwellAnimator"; "Wind".

namespace app::scenes {

/// The list with its content area, loading label and row template (a button with a thumbnail and a
/// hidden mark), under `parent` (a canvas object or one of its elements).
SelectedMovieList& makePickedVideosList(engine::Object& parent, const platform::Services& services,
                                        const PickedVideosDef& def = {});

/// An object "ReviewSystem" whose behaviour asks for a review from the second start on.
ReviewSystem& addReviewSystem(engine::Engine& engine, const platform::Services& services);

/// The hidden promotion popup under `canvas` with its "GetPro" (store page) and "Close" buttons, and
/// the behaviour that shows it 2 s after the scene starts.
ProVersionMarketing& makeProVersionPopup(engine::Object& canvas, const platform::Services& services,
                                         const Settings& settings);

/// Makes the gaze pointer's dwell progress drive the float `parameter` of `animator` through an
/// AnimatorUtility on a new object "DwellAnimator".
AnimatorUtility& bindDwellProgress(engine::Engine& engine, GazePointer& gaze, engine::Animator& animator,
                                   const std::string& parameter = "Progress");

/// Keeps `object` turned toward the view camera about the vertical axis.
TurnTowardViewer& faceViewer(engine::Object& object, bool freezeX = false,
                              engine::Quat offset = engine::identityRotation());

/// Lets `object` turn toward a yaw set later through setYTargetRotation.
SetYRotationWithinRange& addYawFollower(engine::Object& object, float angularSpeed);

/// Black ambient light from the start, and a global-illumination refresh each frame for the renderer
/// of `object`.
AmbientRefresh& addAmbientRefresh(engine::Object& object);

/// A trigger box that pushes the rigid bodies inside it.
struct WindDef {
    engine::Object* parent = nullptr;
    engine::Vec3 position{0.0f};
    engine::Quat rotation = engine::identityRotation();
    engine::Vec3 size{1.0f};
    /// Handed to setIntensity (newtons over intensityFactor).
    float intensity = 0.0f;
    bool useBodyForward = false;
};
Wind& makeWindZone(engine::Engine& engine, const WindDef& def);

} // namespace app::scenes
