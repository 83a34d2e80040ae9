#include "text/shelf_packer.hpp"

#include <algorithm>
#include <cassert>

namespace platform::gles {

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : m_width(width), m_height(height), m_padding(padding), m_nextY(padding) {
    assert(width > 0 && height > 0 && padding >= 0);
}

std::optional<PackedPosition> ShelfPacker::insert(int width, int height) {
    assert(width >= 0 && height >= 0);
    // The lowest shelf that takes the rectangle wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& shelf : m_shelves) {
        if (shelf.height >= height && shelf.x + width + m_padding <= m_width &&
            (best == nullptr || shelf.height < best->height))
            best = &shelf;
    }
    // A short glyph on a much taller shelf wastes more than a fresh shelf would.
    const bool roomBelow =
        m_nextY + height + m_padding <= m_height && m_padding + width + m_padding <= m_width;
    if (best != nullptr && (best->height <= 2 * height || !roomBelow)) {
        const PackedPosition at{best->x, best->y};
        best->x += width + m_padding;
        return at;
    }
    if (!roomBelow)
        return std::nullopt;
    m_shelves.push_back({m_nextY, height, m_padding + width + m_padding});
    m_nextY += height + m_padding;
    return PackedPosition{m_padding, m_shelves.back().y};
}

void ShelfPacker::grow(int width, int height) {
    m_width = std::max(m_width, width);
    m_height = std::max(m_height, height);
}

} // namespace platform::gles
