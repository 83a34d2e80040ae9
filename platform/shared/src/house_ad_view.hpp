#pragma once

#include "platform/shared/house_ads.hpp"

#include "engine/behaviour.hpp"

#include <functional>

namespace engine::ui {
class Button;
}

namespace platform::shared {

/// Sits on the house advertisement's root: Escape closes the advertisement, and `onGone` runs once when
/// its objects are destroyed, however that came about (a control, Escape, a scene change, the engine
/// shutting down). Main thread only.
class HouseAdOverlay : public engine::Behaviour {
public:
    std::function<void()> onGone;

protected:
    void onFrame() override;
    void onDestroy() override;
};

/// The objects of one house advertisement.
struct HouseAdView {
    engine::Object* root = nullptr;
    HouseAdOverlay* overlay = nullptr;
    engine::ui::Button* close = nullptr;
    /// Null when the content has no store link.
    engine::ui::Button* store = nullptr;
};

/// Builds the advertisement in the active scene: over the flat screen when a screen-space canvas is
/// active, otherwise ahead of the view camera (see HouseAdvertising).
HouseAdView buildHouseAd(engine::Engine& engine, const HouseAdContent& content);

} // namespace platform::shared
