/*
 * Walks the text once, byte by byte; UTF-8 sequences come out whole, since their bytes are all
 * 0x80 or above.
 */
#include "desktop/log_text.hpp"

#include <fmt/format.h>

namespace app::desktop {

std::string escapeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed: 0xc3 would then be negative, pass the below-0x20 test and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                out += fmt::format("\\x{:02x}", byte);
            else
                out += c;
        }
    }
    return out;
}

} // namespace app::desktop
