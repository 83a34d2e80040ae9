#include "text/shaping.hpp"

#include "text/utf8.hpp"

#include <fribidi.h>
#include <hb.h>

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::gles {

namespace {

bool isRightToLeftOrJoining(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || // Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic
           (c >= 0x1800 && c <= 0x18AF) || // Mongolian, which joins
           c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067 || // RLM, RLE, RLO, RLI
           (c >= 0xFB1D && c <= 0xFDFF) ||                             // Hebrew and Arabic presentation forms
           (c >= 0xFE70 && c <= 0xFEFE) ||
           (c >= 0x10800 && c <= 0x10FFF) || // historic right-to-left scripts, Hanifi Rohingya
           (c >= 0x1E800 && c <= 0x1EFFF);   // Mende Kikakui, Adlam, Arabic mathematical letters
}

// A code point that rides on the one before it: drawn from another face it would not shape with it.
bool followsItsBase(hb_unicode_funcs_t* unicode, char32_t c) {
    switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        return true;
    default:
        return false;
    }
}

// The face's tables as FreeType reads them (tag 0 is the whole file), so that HarfBuzz needs no
// FreeType support of its own: the browser build leaves it out.
hb_blob_t* tableOf(hb_face_t* /*face*/, hb_tag_t tag, void* userData) {
    const auto face = static_cast<FT_Face>(userData);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0)
        return nullptr;
    auto* bytes = static_cast<FT_Byte*>(std::malloc(length));
    if (bytes == nullptr)
        return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes, &length) != 0) {
        std::free(bytes);
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(length),
                          HB_MEMORY_MODE_WRITABLE, bytes,
                          [](void* owned) { std::free(owned); });
}

// Consecutive code points of one embedding level drawn from one face.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    FriBidiLevel level = 0;
    std::size_t face = 0;
};

} // namespace

bool needsShaping(std::string_view text) {
    // Eight bytes at a time while they are ASCII: a Latin line costs the unshaped path next to nothing.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t pos = 0;
    for (std::uint64_t word = 0; pos + sizeof word <= text.size(); pos += sizeof word) {
        std::memcpy(&word, text.data() + pos, sizeof word);
        if ((word & kHighBits) != 0)
            break;
    }
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (isRightToLeftOrJoining(decodeUtf8(text, pos)))
            return true;
    }
    return false;
}

struct LineShaper::Impl {
    std::vector<hb_font_t*> fonts;
    std::vector<float> unitsPerEm;
    hb_buffer_t* buffer = nullptr;
    // Kept between lines so that a line costs no allocation once they have grown.
    std::vector<std::uint32_t> codePoints;
    std::vector<std::size_t> bytes;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<std::size_t> faces;
    std::vector<Run> runs;
    std::vector<ShapedGlyph> glyphs;

    void resolveLevels() {
        const auto n = static_cast<FriBidiStrIndex>(codePoints.size());
        types.resize(codePoints.size());
        brackets.resize(codePoints.size());
        levels.assign(codePoints.size(), 0);
        fribidi_get_bidi_types(codePoints.data(), n, types.data());
        fribidi_get_bracket_types(codePoints.data(), n, types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                                levels.data()) == 0) {
            // Out of memory: the line stays in logical order, still shaped.
            levels.assign(codePoints.size(), 0);
            return;
        }
        // The line's trailing spaces go back to the paragraph's level; the order of the runs is ours.
        if (fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, direction, levels.data(), nullptr,
                                 nullptr) == 0)
            levels.assign(codePoints.size(), 0);
    }

    // Runs in logical order, then reversed as the bidi algorithm's rule L2 says: from the highest
    // level down to the lowest odd one, every stretch of runs at that level or above.
    void orderRuns() {
        runs.clear();
        for (std::size_t i = 0; i < codePoints.size(); ++i) {
            if (runs.empty() || runs.back().level != levels[i] || runs.back().face != faces[i])
                runs.push_back({i, i, levels[i], faces[i]});
            runs.back().end = i + 1;
        }
        int highest = 0;
        int lowestOdd = 0xFF;
        for (const Run& run : runs) {
            highest = std::max(highest, int{run.level});
            if (run.level % 2 == 1)
                lowestOdd = std::min(lowestOdd, int{run.level});
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level) {
            for (auto it = runs.begin(); it != runs.end();) {
                if (it->level < level) {
                    ++it;
                    continue;
                }
                auto end = std::find_if(it, runs.end(), [&](const Run& run) { return run.level < level; });
                std::reverse(it, end);
                it = end;
            }
        }
    }

    void shapeRun(const Run& run) {
        hb_buffer_clear_contents(buffer);
        // The whole line goes in as context, so that a letter joins across a run's edge.
        hb_buffer_add_codepoints(buffer, codePoints.data(), static_cast<int>(codePoints.size()),
                                 static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
        hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(fonts[run.face], buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        const float em = unitsPerEm[run.face];
        for (unsigned i = 0; i < count; ++i) {
            // Clusters are indices into the code points the buffer was given.
            const std::size_t cluster = std::min<std::size_t>(info[i].cluster, codePoints.size() - 1);
            glyphs.push_back({run.face, info[i].codepoint, codePoints[cluster], bytes[cluster],
                              static_cast<float>(position[i].x_advance) / em,
                              static_cast<float>(position[i].x_offset) / em,
                              static_cast<float>(position[i].y_offset) / em});
        }
    }
};

LineShaper::LineShaper(const std::vector<FT_Face>& faces) : m_impl(std::make_unique<Impl>()) {
    for (const FT_Face face : faces) {
        hb_face_t* hbFace = hb_face_create_for_tables(tableOf, face, nullptr);
        hb_face_set_upem(hbFace, face->units_per_EM);
        hb_font_t* font = hb_font_create(hbFace);
        // Font units: positions exact, and scaled to em here as the unshaped path scales its advances.
        const unsigned upem = hb_face_get_upem(hbFace);
        hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
        hb_face_destroy(hbFace);
        m_impl->fonts.push_back(font);
        m_impl->unitsPerEm.push_back(static_cast<float>(upem == 0 ? 1 : upem));
    }
    m_impl->buffer = hb_buffer_create();
}

LineShaper::~LineShaper() {
    hb_buffer_destroy(m_impl->buffer);
    for (hb_font_t* font : m_impl->fonts)
        hb_font_destroy(font);
}

const std::vector<ShapedGlyph>& LineShaper::shape(std::string_view line,
                                                  const std::function<std::size_t(char32_t)>& faceOf) {
    Impl& s = *m_impl;
    s.glyphs.clear();
    s.codePoints.clear();
    s.bytes.clear();
    for (std::size_t pos = 0; pos < line.size();) {
        s.bytes.push_back(pos);
        s.codePoints.push_back(decodeUtf8(line, pos));
    }
    if (s.codePoints.empty())
        return s.glyphs;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    s.faces.resize(s.codePoints.size());
    for (std::size_t i = 0; i < s.codePoints.size(); ++i)
        s.faces[i] =
            i > 0 && followsItsBase(unicode, s.codePoints[i]) ? s.faces[i - 1] : faceOf(s.codePoints[i]);
    s.resolveLevels();
    s.orderRuns();
    for (const Run& run : s.runs)
        s.shapeRun(run);
    return s.glyphs;
}

} // namespace platform::gles
