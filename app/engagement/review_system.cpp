#include "engagement/review_system.hpp"

#include "engine/engine.hpp"
#include "platform/review.hpp"

#include <string>

namespace app {

void ReviewSystem::onStart() {
    if (reviewService != nullptr)
        _reviewManager = reviewService->createClient();
    engine::KeyValueStore& store = engine().store();
    if (!store.hasKey(kFirstRunKey)) {
        store.setFloat(kFirstRunKey, 0.0f);
        return;
    }
    engine().log().info("Showing the review prompt");
    startSequence(StartTheReview());
}

void ReviewSystem::ShowTheReview() {
    startSequence(StartTheReview());
}

engine::Sequence ReviewSystem::StartTheReview() {
    // A control may be bound before the first frame has started the behaviour.
    if (!_reviewManager && reviewService != nullptr)
        _reviewManager = reviewService->createClient();
    if (!_reviewManager)
        co_return;
    const platform::ReviewRequest request = co_await _reviewManager->requestReviewFlow();
    engine::Log& log = engine().log();
    if (request.error != platform::ReviewErrorCode::NoError || !request.info) {
        log.info(std::string(platform::reviewErrorName(request.error)));
        co_return;
    }
    const platform::ReviewErrorCode launched = co_await _reviewManager->launchReviewFlow(*request.info);
    const std::string name(platform::reviewErrorName(launched));
    if (launched != platform::ReviewErrorCode::NoError)
        log.error(name);
    else
        log.info(name);
}

} // namespace app
