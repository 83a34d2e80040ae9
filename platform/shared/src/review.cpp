// The desktop's review service: there is no store here, and each flow says so on the next frame.
// Limitations: none to speak of; it never shows anything. Depends on the main-thread queue.
#include "platform/shared/review.hpp"

namespace platform::shared {

namespace {

class StorelessReviewClient : public ReviewClient {
public:
    explicit StorelessReviewClient(MainThreadQueue& queue) : m_queue(queue) {}

    engine::Operation<ReviewRequest> requestReviewFlow() override {
        engine::Operation<ReviewRequest> operation;
        m_queue.post([operation]() mutable {
            operation.complete(ReviewRequest{.error = ReviewErrorCode::StoreAppNotFound});
        });
        return operation;
    }

    engine::Operation<ReviewErrorCode> launchReviewFlow(const ReviewInfo&) override {
        engine::Operation<ReviewErrorCode> operation;
        m_queue.post([operation]() mutable { operation.complete(ReviewErrorCode::StoreAppNotFound); });
        return operation;
    }

private:
    MainThreadQueue& m_queue;
};

} // namespace

std::unique_ptr<ReviewClient> StorelessReviewService::createClient() {
    return std::make_unique<StorelessReviewClient>(m_queue);
}

} // namespace platform::shared
