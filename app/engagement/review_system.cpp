/*
 * Runs the store's review flow in two steps: a request, then a launch with the info that request
 * returned, each suspending the sequence until the service answers. A start after the first run
 * and showReview both lead to startReview, which uses the client held in m_reviewClient.
 */
#include "engagement/review_system.hpp"

#include "engine/engine.hpp"
#include "platform/review.hpp"

#include <string>

namespace app {

void ReviewSystem::onStart() {
    if (reviewService != nullptr)
        m_reviewClient = reviewService->createClient();
    engine::KeyValueStore& store = engine().store();
    if (!store.hasKey(kFirstRunKey)) {
        store.setFloat(kFirstRunKey, 0.0f);
        return;
    }
    engine().log().info("Showing the review prompt");
    startSequence(startReview());
}

void ReviewSystem::showReview() {
    startSequence(startReview());
}

engine::Sequence ReviewSystem::startReview() {
    // A control may be bound before the first frame has started the behaviour.
    if (!m_reviewClient && reviewService != nullptr)
        m_reviewClient = reviewService->createClient();
    if (!m_reviewClient)
        co_return;
    const platform::ReviewRequest request = co_await m_reviewClient->requestReviewFlow();
    engine::Log& log = engine().log();
    // The info is checked as well as the error code, because the launch below dereferences it.
    if (request.error != platform::ReviewErrorCode::NoError || !request.info) {
        log.info(std::string(platform::reviewErrorName(request.error)));
        co_return;
    }
    const platform::ReviewErrorCode launched = co_await m_reviewClient->launchReviewFlow(*request.info);
    const std::string name(platform::reviewErrorName(launched));
    // A failed launch is logged as an error, a failed request above only as information.
    if (launched != platform::ReviewErrorCode::NoError)
        log.error(name);
    else
        log.info(name);
}

} // namespace app
