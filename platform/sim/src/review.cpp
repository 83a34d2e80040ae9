// Simulated in-app review service: requests and launches complete with scripted codes.
// Limitations: no dialogue. Depends on the engine and the sim scheduler.
#include "platform/sim/review.hpp"

#include <set>

namespace platform::sim {

class SimReviewClient : public ReviewClient {
public:
    explicit SimReviewClient(SimReviewService& service) : m_service(service) {}

    engine::Operation<ReviewRequest> requestReviewFlow() override {
        ++m_service.m_requests;
        engine::Operation<ReviewRequest> operation;
        ReviewRequest result{.error = m_service.next(m_service.m_requestCodes)};
        if (result.error == ReviewErrorCode::NoError) {
            result.info = ReviewInfo{++m_service.m_lastToken};
            m_issued.insert(result.info->id);
        }
        m_service.m_scheduler.post([operation, result]() mutable { operation.complete(result); });
        return operation;
    }

    engine::Operation<ReviewErrorCode> launchReviewFlow(const ReviewInfo& info) override {
        ++m_service.m_launches;
        engine::Operation<ReviewErrorCode> operation;
        ReviewErrorCode code = m_service.next(m_service.m_launchCodes);
        // A token is good for one launch, and only from the client that asked for it.
        if (m_issued.erase(info.id) == 0) {
            ++m_service.m_badLaunches;
            code = ReviewErrorCode::ErrorLaunchingFlow;
        }
        m_service.m_scheduler.post([operation, code]() mutable { operation.complete(code); });
        return operation;
    }

private:
    SimReviewService& m_service;
    std::set<std::uint64_t> m_issued;
};

std::unique_ptr<ReviewClient> SimReviewService::createClient() {
    ++m_clients;
    return std::make_unique<SimReviewClient>(*this);
}

ReviewErrorCode SimReviewService::next(std::deque<ReviewErrorCode>& codes) {
    if (codes.empty())
        return ReviewErrorCode::NoError;
    const ReviewErrorCode code = codes.front();
    codes.pop_front();
    return code;
}

} // namespace platform::sim
