#pragma once

#include "platform/sim/scheduler.hpp"

#include "platform/review.hpp"

#include <deque>
#include <memory>

namespace platform::sim {

/// Simulated review service: each request and each launch completes at the next pump with the next
/// scripted code (NoError when none is scripted). Limitations: shows no dialogue. Depends on the
/// engine and the scheduler.
class SimReviewService : public ReviewService {
public:
    explicit SimReviewService(SimScheduler& scheduler) : m_scheduler(scheduler) {}

    std::unique_ptr<ReviewClient> createClient() override;

    /// The code of the next request still unscripted.
    void scriptRequest(ReviewErrorCode code) { m_requestCodes.push_back(code); }
    void scriptLaunch(ReviewErrorCode code) { m_launchCodes.push_back(code); }

    int clientsCreated() const { return m_clients; }
    int requests() const { return m_requests; }
    int launches() const { return m_launches; }
    /// Launches with a token that no request issued.
    int badLaunches() const { return m_badLaunches; }

private:
    friend class SimReviewClient;
    ReviewErrorCode next(std::deque<ReviewErrorCode>& codes);

    SimScheduler& m_scheduler;
    std::deque<ReviewErrorCode> m_requestCodes;
    std::deque<ReviewErrorCode> m_launchCodes;
    int m_clients = 0;
    int m_requests = 0;
    int m_launches = 0;
    int m_badLaunches = 0;
    std::uint64_t m_lastToken = 0;
};

} // namespace platform::sim
