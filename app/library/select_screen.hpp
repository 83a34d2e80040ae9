#pragma once

#include "engine/behaviour.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

#include <string>

namespace engine {
class Object;
}

namespace app {

/// A theatre tile: choosing it loads the theatre scene `scene`; it changes size while it is the
/// evening's objectInFocus. A tile whose `scene` is the active scene destroys its object when it is
/// created, so a theatre's panel never offers the theatre the user is in. Its object carries a button.
/// Main thread only.
class SelectScreen : public engine::Behaviour {
public:
    /// Local scale at start (the rest size); written when the tile starts.
    engine::Vec3 originalSize{1.0f};
    /// originalSize times animScale; written when the tile starts.
    engine::Vec3 animSize{1.0f};
    /// Size factor under the gaze. The class default shrinks the tile to a hundredth; scenes set their own.
    float animScale = 0.01f;
    /// Seconds to reach the focus size; the return takes half.
    float animate = 0.5f;
    /// The theatre scene the tile loads.
    std::string scene;

    /// Scales `objectToScale` to animSize (`sizeConstraint` true) or back to originalSize over `time`
    /// seconds, one step per frame.
    engine::Sequence scaleAnimation(engine::Ref<engine::Object> objectToScale, float time,
                                    bool sizeConstraint);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void loadScene();

    engine::ListenerId m_listener = 0;
};

} // namespace app
