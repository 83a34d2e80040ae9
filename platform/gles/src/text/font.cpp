// The renderer's font: a FreeType face rasterised on demand into a shelf-packed glyph atlas, and the
// labels' text layout measured with it. Depends on FreeType 2; glyphs are rendered unhinted at one
// size and scaled by the renderer.

#include "platform/gles/font.hpp"

#include "text/shelf_packer.hpp"
#include "text/utf8.hpp"
#if MATINEE_TEXT_SHAPING
#include "text/shaping.hpp"
#endif

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cassert>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <unordered_map>

namespace platform::gles {

namespace {

constexpr int kInitialAtlasSize = 512;

// A glyph as the font keeps it: the face's number in the upper half, its glyph index in the lower
// (a face has at most 65535 glyphs). 0 is the primary face's missing glyph, and stands for no glyph at
// a line's start.
using GlyphKey = std::uint32_t;
constexpr GlyphKey keyOf(std::size_t face, FT_UInt index) {
    return static_cast<GlyphKey>(face << 16) | static_cast<GlyphKey>(index & 0xFFFF);
}
constexpr std::size_t faceOfKey(GlyphKey key) {
    return key >> 16;
}
constexpr FT_UInt indexOfKey(GlyphKey key) {
    return key & 0xFFFF;
}

// The font's glyphs as handed out: a code point's nominal glyph (what the unshaped path draws), or a
// face's glyph by index (what shaping picks, a joined form, say), the two kinds apart in one map.
using EntryKey = std::uint64_t;
constexpr EntryKey kShapedEntry = EntryKey{1} << 32;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// FreeType's own error table; FT_Error_String is empty unless the library was built with the strings.
struct ErrorName {
    int code;
    const char* message;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST
#define FT_ERROR_END_LIST
constexpr ErrorName kErrorNames[] = {
#include FT_ERRORS_H
};

const char* describe(FT_Error error) {
    for (const ErrorName& name : kErrorNames) {
        if (name.code == error)
            return name.message;
    }
    return "unknown FreeType error";
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw std::runtime_error("cannot load font " + path + ": " + why);
}

bool isControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

} // namespace

struct Font::Impl {
    // One rasterised glyph of the face, by glyph index.
    struct Raster {
        float advance = 0.0f;
        // Bitmap size and its top-left corner relative to the pen, pixels, y up.
        int width = 0;
        int rows = 0;
        int left = 0;
        int top = 0;
        // Place in the atlas; false when the atlas was full, and the missing-glyph box is drawn instead.
        bool packed = false;
        int x = 0;
        int y = 0;
    };
    struct Entry {
        Glyph glyph;
        GlyphKey key = 0;
        // The raster drawn: `key`'s, or the missing glyph's when that could not be packed.
        GlyphKey drawn = 0;
        bool invisible = false;
    };

    LibraryPtr library;
    // Declared before the faces: a face read from memory reads these bytes until it is done.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> bytes;
    // The primary face first.
    std::vector<FacePtr> faces;
    int pixelsPerEm = 0;
    GlyphAtlas atlas;
    ShelfPacker packer{kInitialAtlasSize, kInitialAtlasSize, kAtlasPadding};
    std::unordered_map<GlyphKey, Raster> rasters;
    // Node-based, so the Glyph references handed out stay put as it grows.
    std::unordered_map<EntryKey, Entry> entries;
#if MATINEE_TEXT_SHAPING
    // After the faces, which its fonts read until it is gone.
    std::unique_ptr<LineShaper> shaper;
#endif

    FT_Face primary() const {
        return faces.front().get();
    }

    // The first face with a glyph for the code point, or the primary face's missing glyph.
    GlyphKey keyFor(char32_t codePoint) const {
        if (isControl(codePoint) || codePoint > 0x10FFFF)
            return 0;
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (const FT_UInt index = FT_Get_Char_Index(faces[i].get(), codePoint); index != 0)
                return keyOf(i, index);
        return 0;
    }

    const Raster& raster(GlyphKey key) {
        if (auto found = rasters.find(key); found != rasters.end())
            return found->second;
        Raster r;
        const FT_Face face = faces[faceOfKey(key)].get();
        if (FT_Load_Glyph(face, indexOfKey(key), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
            0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            r.advance =
                static_cast<float>(slot->linearHoriAdvance) / 65536.0f / static_cast<float>(pixelsPerEm);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0) {
                r.width = static_cast<int>(bitmap.width);
                r.rows = static_cast<int>(bitmap.rows);
                r.left = slot->bitmap_left;
                r.top = slot->bitmap_top;
                r.packed = pack(r, bitmap);
            }
        } else if (key != 0) {
            // A glyph the face cannot render draws as the missing-glyph box.
            return rasters.emplace(key, raster(0)).first->second;
        }
        return rasters.emplace(key, r).first->second;
    }

    bool pack(Raster& r, const FT_Bitmap& bitmap) {
        std::optional<PackedPosition> at = packer.insert(r.width, r.rows);
        while (!at) {
            if (!growAtlas())
                return false;
            at = packer.insert(r.width, r.rows);
        }
        r.x = at->x;
        r.y = at->y;
        const int pitch = bitmap.pitch;
        for (int row = 0; row < r.rows; ++row) {
            // A negative pitch stores the rows bottom-up.
            const unsigned char* source =
                pitch >= 0 ? bitmap.buffer + row * pitch : bitmap.buffer + (r.rows - 1 - row) * -pitch;
            std::memcpy(&atlas.pixels[static_cast<std::size_t>(r.y + row) * atlas.width + r.x], source,
                        static_cast<std::size_t>(r.width));
        }
        ++atlas.revision;
        return true;
    }

    bool growAtlas() {
        int width = atlas.width;
        int height = atlas.height;
        if (width <= height && width < kMaxAtlasSize)
            width *= 2;
        else if (height < kMaxAtlasSize)
            height *= 2;
        else if (width < kMaxAtlasSize)
            width *= 2;
        else
            return false;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0);
        for (int row = 0; row < atlas.height; ++row)
            std::memcpy(&pixels[static_cast<std::size_t>(row) * width],
                        &atlas.pixels[static_cast<std::size_t>(row) * atlas.width],
                        static_cast<std::size_t>(atlas.width));
        atlas.pixels = std::move(pixels);
        atlas.width = width;
        atlas.height = height;
        packer.grow(width, height);
        ++atlas.revision;
        for (auto& [key, entry] : entries)
            placeInAtlas(entry);
        return true;
    }

    void placeInAtlas(Entry& entry) const {
        if (entry.invisible)
            return;
        const Raster& r = rasters.at(entry.drawn);
        const float em = static_cast<float>(pixelsPerEm);
        entry.glyph.offset =
            engine::Vec2(static_cast<float>(r.left), static_cast<float>(r.top - r.rows)) / em;
        entry.glyph.size = engine::Vec2(static_cast<float>(r.width), static_cast<float>(r.rows)) / em;
        if (r.width == 0) {
            entry.glyph.uvTopLeft = entry.glyph.uvBottomRight = engine::Vec2(0.0f);
            return;
        }
        const engine::Vec2 atlasSize(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
        entry.glyph.uvTopLeft = engine::Vec2(static_cast<float>(r.x), static_cast<float>(r.y)) / atlasSize;
        entry.glyph.uvBottomRight =
            engine::Vec2(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.rows)) / atlasSize;
    }

    Entry& entry(char32_t codePoint) {
        if (auto found = entries.find(codePoint); found != entries.end())
            return found->second;
        Entry e;
        if (isControl(codePoint)) {
            // Controls move nothing and draw nothing; the face's glyphs for them are boxes or nothing.
            e.invisible = true;
            return entries.emplace(codePoint, e).first->second;
        }
        e.key = keyFor(codePoint);
        const Raster& r = raster(e.key);
        e.glyph.advance = r.advance;
        e.drawn = r.packed || r.width == 0 ? e.key : 0;
        Entry& stored = entries.emplace(codePoint, e).first->second;
        placeInAtlas(stored);
        return stored;
    }

    // A face's glyph by index, as shaping gives it.
    Entry& shapedEntry(GlyphKey key) {
        if (auto found = entries.find(kShapedEntry | key); found != entries.end())
            return found->second;
        Entry e;
        e.key = key;
        const Raster& r = raster(key);
        e.glyph.advance = r.advance;
        e.drawn = r.packed || r.width == 0 ? key : 0;
        Entry& stored = entries.emplace(kShapedEntry | key, e).first->second;
        placeInAtlas(stored);
        return stored;
    }

    float kerning(GlyphKey left, GlyphKey right) const {
        if (left == 0 || right == 0 || faceOfKey(left) != faceOfKey(right))
            return 0.0f;
        const FT_Face face = faces[faceOfKey(left)].get();
        if (!FT_HAS_KERNING(face))
            return 0.0f;
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(face, indexOfKey(left), indexOfKey(right), FT_KERNING_UNSCALED, &delta) != 0)
            return 0.0f;
        return static_cast<float>(delta.x) / static_cast<float>(face->units_per_EM);
    }

    // The one pen rule, shared by placing, measuring and extending a line; `previous` is the glyph key
    // set last, 0 at the line's start (kerning with glyph 0 is none either way).
    template <typename OnGlyph>
    float setLine(std::string_view text, float fontSize, float pen, GlyphKey& previous, OnGlyph&& onGlyph) {
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t byte = pos;
            const char32_t codePoint = decodeUtf8(text, pos);
            const Entry& current = entry(codePoint);
            const float kern = previous != 0 ? kerning(previous, current.key) : 0.0f;
            onGlyph(PlacedGlyph{&current.glyph, codePoint, pen + kern * fontSize, 0.0f,
                                static_cast<std::uint32_t>(byte)});
            pen += (current.glyph.advance + kern) * fontSize;
            previous = current.key;
        }
        return pen;
    }
    template <typename OnGlyph> float setLine(std::string_view text, float fontSize, OnGlyph&& onGlyph) {
        GlyphKey previous = 0;
        return setLine(text, fontSize, 0.0f, previous, onGlyph);
    }

#if MATINEE_TEXT_SHAPING
    // Shaped glyphs in visual order, appended to `placed` when given: each drawn at the pen plus its
    // offset, the pen moved by its advance. Controls stay invisible and move nothing, as they do
    // unshaped. Out of line, so that the unshaped loop of its callers stays as tight as it was.
    [[gnu::noinline]] float setShapedLine(std::string_view text, float fontSize,
                                          std::vector<PlacedGlyph>* placed) {
        if (!shaper) {
            std::vector<FT_Face> faceList;
            for (const FacePtr& face : faces)
                faceList.push_back(face.get());
            shaper = std::make_unique<LineShaper>(faceList);
        }
        const auto faceFor = [this](char32_t codePoint) { return faceOfKey(keyFor(codePoint)); };
        float pen = 0.0f;
        for (const ShapedGlyph& shaped : shaper->shape(text, faceFor)) {
            const auto byte = static_cast<std::uint32_t>(shaped.byte);
            if (isControl(shaped.codePoint)) {
                if (placed != nullptr)
                    placed->push_back({&entry(shaped.codePoint).glyph, shaped.codePoint, pen, 0.0f, byte});
                continue;
            }
            const Entry& current = shapedEntry(keyOf(shaped.face, shaped.index));
            if (placed != nullptr)
                placed->push_back({&current.glyph, shaped.codePoint, pen + shaped.offsetX * fontSize,
                                   shaped.offsetY * fontSize, byte});
            pen += shaped.advance * fontSize;
        }
        return pen;
    }
#endif
};

Font::Font(const std::string& path, int pixelsPerEm)
    : Font(std::vector<FontFace>{FontFace::file(path)}, pixelsPerEm) {}

Font::Font(const std::vector<FontFace>& faces, int pixelsPerEm) : m_impl(std::make_unique<Impl>()) {
    assert(pixelsPerEm >= 1 && pixelsPerEm <= 1024);
    if (faces.empty())
        throw std::runtime_error("cannot load a font without a face");
    if (faces.size() > 0xFFFF)
        throw std::runtime_error("cannot load a font of more than 65535 faces");
    FT_Library library = nullptr;
    if (const FT_Error e = FT_Init_FreeType(&library); e != 0)
        fail(faces.front().path, std::string("FreeType did not start: ") + describe(e));
    m_impl->library.reset(library);

    for (const FontFace& source : faces) {
        const std::string& path = source.path;
        FT_Face face = nullptr;
        FT_Error e = 0;
        if (source.bytes) {
            if (source.bytes->empty())
                fail(path, "no bytes");
            m_impl->bytes.push_back(source.bytes);
            e = FT_New_Memory_Face(library, source.bytes->data(), static_cast<FT_Long>(source.bytes->size()),
                                   source.index, &face);
        } else {
            std::error_code error;
            if (!std::filesystem::exists(path, error))
                fail(path, "no such file");
            if (std::filesystem::is_directory(path, error))
                fail(path, "a directory, not a font file");
            e = FT_New_Face(library, path.c_str(), source.index, &face);
        }
        if (e != 0)
            fail(path, e == FT_Err_Unknown_File_Format ? std::string("not a font file") : describe(e));
        m_impl->faces.emplace_back(face);
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
            fail(path, "no Unicode character map");
        if (const FT_Error sized = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm)); sized != 0)
            fail(path, "cannot size it to " + std::to_string(pixelsPerEm) + " px: " + describe(sized));
    }
    m_impl->pixelsPerEm = pixelsPerEm;

    m_impl->atlas.width = kInitialAtlasSize;
    m_impl->atlas.height = kInitialAtlasSize;
    m_impl->atlas.pixels.assign(static_cast<std::size_t>(kInitialAtlasSize) * kInitialAtlasSize, 0);
    // The missing glyph first, so that it always has a place.
    m_impl->raster(0);
    for (char32_t c = 0x20; c < 0x7F; ++c)
        m_impl->entry(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c)
        m_impl->entry(c);
    m_impl->entry(kReplacementCharacter);
}

Font::~Font() = default;

const Glyph& Font::glyph(char32_t codePoint) {
    return m_impl->entry(codePoint).glyph;
}

float Font::kerning(char32_t left, char32_t right) const {
    auto key = [&](char32_t codePoint) -> GlyphKey {
        if (auto found = m_impl->entries.find(codePoint); found != m_impl->entries.end())
            return found->second.key;
        return m_impl->keyFor(codePoint);
    };
    return m_impl->kerning(key(left), key(right));
}

float Font::ascender() const {
    return static_cast<float>(m_impl->primary()->size->metrics.ascender) / 64.0f /
           static_cast<float>(m_impl->pixelsPerEm);
}

float Font::descender() const {
    return static_cast<float>(m_impl->primary()->size->metrics.descender) / 64.0f /
           static_cast<float>(m_impl->pixelsPerEm);
}

float Font::lineHeight() const {
    return static_cast<float>(m_impl->primary()->size->metrics.height) / 64.0f /
           static_cast<float>(m_impl->pixelsPerEm);
}

int Font::pixelsPerEm() const {
    return m_impl->pixelsPerEm;
}

std::size_t Font::faceCount() const {
    return m_impl->faces.size();
}

std::size_t Font::faceOf(char32_t codePoint) {
    return faceOfKey(m_impl->entry(codePoint).key);
}

std::vector<PlacedGlyph> Font::placeLine(std::string_view text, float fontSize, float* width) {
    std::vector<PlacedGlyph> placed;
#if MATINEE_TEXT_SHAPING
    if (needsShaping(text)) {
        const float pen = m_impl->setShapedLine(text, fontSize, &placed);
        if (width != nullptr)
            *width = pen;
        return placed;
    }
#endif
    placed.reserve(text.size());
    const float pen =
        m_impl->setLine(text, fontSize, [&](const PlacedGlyph& glyph) { placed.push_back(glyph); });
    if (width != nullptr)
        *width = pen;
    return placed;
}

float Font::measure(std::string_view text, float fontSize) {
#if MATINEE_TEXT_SHAPING
    if (needsShaping(text))
        return m_impl->setShapedLine(text, fontSize, nullptr);
#endif
    return m_impl->setLine(text, fontSize, [](const PlacedGlyph&) {});
}

void Font::extendLine(engine::ui::LinePen& pen, std::string_view text, float fontSize) {
    GlyphKey previous = pen.previous;
    pen.width = m_impl->setLine(text, fontSize, pen.width, previous, [](const PlacedGlyph&) {});
    pen.previous = previous;
    ++pen.codePoints;
}

const GlyphAtlas& Font::atlas() const {
    return m_impl->atlas;
}

bool Font::shapesText() {
    return MATINEE_TEXT_SHAPING != 0;
}

float FontTextLayout::measure(std::string_view text, float fontSize) const {
    return m_font->measure(text, fontSize);
}

void FontTextLayout::extend(engine::ui::LinePen& pen, std::string_view character, float fontSize) const {
    m_font->extendLine(pen, character, fontSize);
}

float FontTextLayout::lineHeight(float fontSize) const {
    return m_font->lineHeight() * fontSize;
}

} // namespace platform::gles
