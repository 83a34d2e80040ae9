#pragma once

#include "engine/sequence.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

/// Outcome of a review request or launch.
enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, StoreAppNotFound };

/// "NoError", "ErrorRequestingFlow", "ErrorLaunchingFlow" or "StoreAppNotFound": the text the log
/// lines use.
std::string_view reviewErrorName(ReviewErrorCode code);

/// The store's token for one review flow; only the client that issued it can launch it.
struct ReviewInfo {
    std::uint64_t id = 0;
};

struct ReviewRequest {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    /// Set only when error is NoError.
    std::optional<ReviewInfo> info{};
};

/// A client of the store's in-app review service. Operations complete on the main thread, on a later
/// frame; a sequence co_awaits them. Main thread only.
class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual engine::Operation<ReviewRequest> requestReviewFlow() = 0;
    /// Completes once the store's dialogue (if it showed one) is gone; NoError does not say it showed.
    virtual engine::Operation<ReviewErrorCode> launchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::unique_ptr<ReviewClient> createClient() = 0;
};

} // namespace platform
