#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"

namespace engine {
class Object;
}

namespace app {

/// Opens and closes a menu panel by swapping the visibility of the panel and of its icon.
class MenuPopup : public engine::Behaviour {
public:
    /// The menu panel.
    engine::Ref<engine::Object> panel;
    /// The icon shown while the panel is closed.
    engine::Ref<engine::Object> menuImage;

    /// Flips the own active flags of `panel` and `menuImage`, both read before either changes.
    void popUp();
    /// Does nothing.
    void recenter();
};

} // namespace app
