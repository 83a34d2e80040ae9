#pragma once

#include "engine/behaviour.hpp"
#include "engine/sequence.hpp"

#include <memory>
#include <string_view>

namespace platform {
class ReviewClient;
class ReviewService;
} // namespace platform

namespace app {

/// Asks the store for its rating dialogue each time it starts, except the very first time after
/// installation, which only leaves the marker kFirstRunKey in the engine's store. Outcomes go to the
/// log. Main thread only.
class ReviewSystem : public engine::Behaviour {
public:
    /// Key of the first-run marker in the engine's key-value store; only its presence counts.
    static constexpr std::string_view kFirstRunKey = "firsttime";

    /// The store's review service; set by the scene, outlives it.
    platform::ReviewService* reviewService = nullptr;

    /// Runs the review flow as a sequence of this behaviour; for a control.
    void showReview();
    /// The review flow: requests it, then launches it, waiting on the service each time.
    engine::Sequence startReview();

protected:
    void onStart() override;

private:
    std::unique_ptr<platform::ReviewClient> m_reviewClient;
};

} // namespace app
