// The store's text: one JSON object, a member per key, as the desktop's file and the browser's
// storage both keep it.
#include "platform/shared/store_text.hpp"

#include "platform/shared/json_depth.hpp"
#include "platform/shared/text_bytes.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace platform::shared {

namespace {

using nlohmann::json;

// Marks a member name as escaped. A key that itself begins with this byte is escaped too, so
// reading never confuses a plain key with an escaped one.
constexpr char kEscapedKey = '\x1f';
// The literal is split because a hex escape takes in every hex digit after it, and the "b" of
// "bytes" is one.
constexpr std::string_view kEscapedKeyPrefix = "\x1f"
                                               "bytes:";

json encodeValue(const engine::MemoryStore::Value& value) {
    if (const float* number = std::get_if<float>(&value)) {
        // JSON has no number for NaN or the infinities, so they become a one-member object that
        // decodeValue recognises.
        if (std::isnan(*number))
            return json{{"float", "nan"}};
        if (std::isinf(*number))
            return json{{"float", *number > 0 ? "inf" : "-inf"}};
        // Widening to double is exact, so the cast back in decodeValue restores the same float:
        // 0.1f is written as 0.10000000149011612.
        return static_cast<double>(*number);
    }
    const std::string& text = std::get<std::string>(value);
    if (isValidUtf8(text))
        return text;
    // dump() throws on a string that is not UTF-8, so other bytes travel as base64 inside an
    // object, which also tells them from plain text.
    return json{{"bytes", base64Encode(text)}};
}

std::string encodeKey(const std::string& key) {
    if (isValidUtf8(key) && (key.empty() || key.front() != kEscapedKey))
        return key;
    return std::string(kEscapedKeyPrefix) + base64Encode(key);
}

std::optional<std::string> decodeKey(const std::string& name) {
    if (name.empty() || name.front() != kEscapedKey)
        return name;
    // encodeKey never writes the mark without the whole prefix, so such a name counts as
    // unreadable instead of passing for a key.
    if (name.compare(0, kEscapedKeyPrefix.size(), kEscapedKeyPrefix) != 0)
        return std::nullopt;
    return base64Decode(std::string_view(name).substr(kEscapedKeyPrefix.size()));
}

std::optional<engine::MemoryStore::Value> decodeValue(const json& value) {
    if (value.is_number()) {
        // Beyond float's range the conversion is undefined; such a number can only mean "huge".
        const double number = value.get<double>();
        if (std::abs(number) > std::numeric_limits<float>::max())
            return number > 0 ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
        return static_cast<float>(number);
    }
    if (value.is_string())
        return value.get<std::string>();
    // An object with a second member is refused whole, so parseStoreText can keep it as it stands
    // instead of losing the extra part.
    if (!value.is_object() || value.size() != 1)
        return std::nullopt;
    if (auto bytes = value.find("bytes"); bytes != value.end() && bytes->is_string()) {
        if (auto decoded = base64Decode(bytes->get_ref<const std::string&>()))
            return std::move(*decoded);
        return std::nullopt;
    }
    if (auto special = value.find("float"); special != value.end() && special->is_string()) {
        const std::string& name = special->get_ref<const std::string&>();
        if (name == "nan")
            return std::numeric_limits<float>::quiet_NaN();
        if (name == "inf")
            return std::numeric_limits<float>::infinity();
        if (name == "-inf")
            return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

} // namespace

std::string storeText(const engine::MemoryStore& values, const std::string& unknownMembers) {
    // Takes the text parseStoreText hands out, where empty means no members; parse would throw on
    // an empty string.
    json object = unknownMembers.empty() ? json::object() : json::parse(unknownMembers);
    // A key the app has written since wins over the member of the same name it could not read.
    for (const auto& [key, value] : values.values())
        object[encodeKey(key)] = encodeValue(value);
    return object.dump(2) + "\n";
}

std::optional<engine::MemoryStore>
parseStoreText(std::string_view text, const std::function<void(std::string_view name, bool kept)>& unused,
                 std::string* unknownMembers) {
    // The final false turns exceptions off: malformed text gives a discarded value, which the next
    // check turns into nullopt.
    json object = json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    engine::MemoryStore values;
    json unknown = json::object();
    for (const auto& [name, value] : object.items()) {
        const std::optional<std::string> key = decodeKey(name);
        std::optional<engine::MemoryStore::Value> decoded =
            key ? decodeValue(value) : std::optional<engine::MemoryStore::Value>();
        if (!decoded) {
            const bool kept = unknownMembers != nullptr && jsonDepthAtMost(value, kMaxKeptDepth) <= kMaxKeptDepth;
            // Stored under the raw name, not the decoded key, so storeText writes the member back
            // exactly as it was found.
            if (kept)
                unknown[name] = value;
            if (unused)
                unused(name, kept);
            continue;
        }
        if (const float* number = std::get_if<float>(&*decoded))
            values.setFloat(*key, *number);
        else
            values.setString(*key, std::get<std::string>(*decoded));
    }
    // Reached only when the text parsed, so a failed parse leaves the caller's string untouched.
    if (unknownMembers != nullptr)
        *unknownMembers = unknown.empty() ? std::string() : unknown.dump();
    return values;
}

} // namespace platform::shared
