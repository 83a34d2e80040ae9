/*
 * Turns permission states and review error codes into fixed texts; the views point to string
 * literals and stay valid.
 */
#include "platform/pickers.hpp"
#include "platform/review.hpp"

namespace platform {

std::string_view permissionName(PermissionState state) {
    switch (state) {
    case PermissionState::Denied:
        return "Denied";
    case PermissionState::Granted:
        return "Granted";
    case PermissionState::ShouldAsk:
        return "ShouldAsk";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "Unknown";
}

std::string_view reviewErrorName(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow:
        return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
        return "ErrorLaunchingFlow";
    case ReviewErrorCode::StoreAppNotFound:
        return "StoreAppNotFound";
    }
    return "Unknown";
}

} // namespace platform
