#pragma once

// Rectangle packing for the glyph atlas: rows ("shelves") filled left to right.

#include <optional>
#include <vector>

namespace platform::gles {

/// A rectangle's top-left corner in the packed area, pixels.
struct PackedPosition {
    int x = 0;
    int y = 0;
};

/// Packs rectangles into a width x height area in shelves, keeping `padding` empty pixels between
/// rectangles and along the area's edges. The area may grow; rectangles already placed keep their
/// positions. Suits glyphs, which are of similar heights. Single-threaded.
class ShelfPacker {
public:
    ShelfPacker(int width, int height, int padding);

    /// Where a width x height rectangle goes, or none when it does not fit the current area.
    std::optional<PackedPosition> insert(int width, int height);
    /// Enlarges the area; never shrinks it.
    void grow(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        /// Where the next rectangle on the shelf starts.
        int x = 0;
    };

    int m_width;
    int m_height;
    int m_padding;
    /// Top of the unused space under the last shelf.
    int m_nextY;
    std::vector<Shelf> m_shelves;
};

} // namespace platform::gles
