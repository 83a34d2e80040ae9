// The store file's reader: any bytes either parse or are refused, and what parses comes back the same
// through the writer's text, as the next instance would read it.
#include "platform/desktop/json_store.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

bool sameValue(const engine::MemoryStore::Value& a, const engine::MemoryStore::Value& b) {
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        return std::isnan(*f) ? std::isnan(g)
                              : std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(g);
    }
    return std::get<std::string>(a) == std::get<std::string>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::desktop::JsonStore;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string unknown;
    const auto values = JsonStore::parse(text, [](std::string_view, bool) {}, &unknown);
    if (!values)
        return 0;
    // What the reader keeps of another shape comes back as it went, and nothing written is dropped.
    std::string unknownAgain;
    const auto again = JsonStore::parse(
        JsonStore::serialize(*values, unknown),
        [](std::string_view, bool kept) {
            if (!kept)
                __builtin_trap();
        },
        &unknownAgain);
    if (unknownAgain != unknown)
        __builtin_trap();
    if (!again || again->values().size() != values->values().size())
        __builtin_trap();
    for (const auto& [key, value] : values->values()) {
        const auto it = again->values().find(key);
        if (it == again->values().end() || !sameValue(value, it->second))
            __builtin_trap();
    }
    return 0;
}
