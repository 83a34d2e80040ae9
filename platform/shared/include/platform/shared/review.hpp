#pragma once

#include "platform/main_thread.hpp"
#include "platform/review.hpp"

#include <memory>

namespace platform::shared {

/// The review service of a desktop, where no app store takes ratings: every request and every launch
/// completes with ReviewErrorCode::StoreAppNotFound (a request carries no token). Like a store's, the
/// answer arrives later, from the next run of `queue` (the shell runs it before each frame), never inside
/// the call. `queue` must outlive the service and its clients. Main thread only.
class StorelessReviewService : public ReviewService {
public:
    explicit StorelessReviewService(MainThreadQueue& queue) : m_queue(queue) {}

    std::unique_ptr<ReviewClient> createClient() override;

private:
    MainThreadQueue& m_queue;
};

} // namespace platform::shared
