#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::shared {

/// The nesting depth of `value` (a scalar is 1), measured without recursion, so that any depth is safe
/// to ask about; the walk stops at the first level past `limit` and returns that depth.
inline std::size_t jsonDepthAtMost(const nlohmann::json& value, std::size_t limit) {
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        const auto [next, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > limit)
            return deepest;
        if (next->is_structured())
            for (const nlohmann::json& element : *next)
                pending.emplace_back(&element, depth + 1);
    }
    return deepest;
}

} // namespace platform::shared
