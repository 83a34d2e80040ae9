#pragma once

#include "engine/behaviour.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

#include <string>
#include <string_view>

namespace engine {
class Object;
}
namespace platform {
class LinkOpener;
}

namespace app {

/// Promotes the paid edition: shows `popup` kPopupDelay seconds after it starts (not at all if its
/// screen is left sooner); openProversion opens the paid edition's store page. Main thread only.
class ProVersionMarketing : public engine::Behaviour {
public:
    /// Seconds of engine time from start to the popup.
    static constexpr float kPopupDelay = 2.0f;
    static constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

    /// The promotion popup; hidden in the scene until the sequence shows it.
    engine::Ref<engine::Object> popup;
    /// Package identifier of the paid edition (app::Settings::proPackageId); set by the scene.
    std::string proPackageId;
    /// Opens links; set by the scene, outlives it.
    platform::LinkOpener* links = nullptr;

    /// Opens the store page of the paid edition; for the popup's store control.
    void openProversion();
    /// The link openProversion hands over.
    std::string storeLink() const { return std::string(kStoreLinkPrefix) + proPackageId; }

protected:
    void onStart() override;

private:
    engine::Sequence pop();
};

} // namespace app
