#include "charset_detection.hpp"

#include "subtitles/encoding.hpp"

#ifdef MATINEE_SUBTITLES_UCHARDET
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet.h>
#endif

namespace subtitles {

#ifdef MATINEE_SUBTITLES_UCHARDET

bool hasBuiltInCharsetDetection() {
    return true;
}

std::optional<std::string> detectLegacyEncoding(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(
        uchardet_new(), &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) {
        return std::nullopt;
    }
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    const std::string_view detected = name ? name : "";
    // The caller has found the bytes not to be UTF-8; a detector that says so, or says ASCII, is unsure.
    if (detected.empty() || detected == "UTF-8" || detected == "ASCII") {
        return std::nullopt;
    }
    return std::string(detected);
}

std::optional<std::string> convertToUtf8(std::string_view bytes, const std::string& encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(converter, &iconv_close);
    std::string out(bytes.size() * 2 + 16, '\0');
    // iconv's interface takes a non-const input pointer but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(converter, &in, &inLeft, &outAt, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno != E2BIG) {
            return std::nullopt; // an invalid or truncated sequence: the guess was wrong
        }
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
}

#else

bool hasBuiltInCharsetDetection() {
    return false;
}

std::optional<std::string> detectLegacyEncoding(std::string_view) {
    return std::nullopt;
}

std::optional<std::string> convertToUtf8(std::string_view, const std::string&) {
    return std::nullopt;
}

#endif

} // namespace subtitles
