// A synthetic moving picture for the desktop's stand-in video player; plain pixel arithmetic, no
// dependencies.

#include "platform/desktop/test_pattern.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace platform::desktop {

namespace {

// Gives a smallest picture of 64x36.
constexpr int kMinWidth = 64;

struct Rgb {
    std::uint8_t r, g, b;
};

// 75% bars: white, yellow, cyan, green, magenta, red, blue.
constexpr std::array<Rgb, 7> kBars{{
    {191, 191, 191},
    {191, 191, 0},
    {0, 191, 191},
    {0, 191, 0},
    {191, 0, 191},
    {191, 0, 0},
    {0, 0, 191},
}};

// Block digits, 5 columns by 7 rows, one bit per cell with the most significant of the five on the left.
constexpr int kGlyphColumns = 5;
constexpr int kGlyphRows = 7;
constexpr std::array<std::array<std::uint8_t, kGlyphRows>, 11> kDigits{{
    {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}, // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}, // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}, // 2
    {0b11110, 0b00001, 0b00001, 0b01110, 0b00001, 0b00001, 0b11110}, // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}, // 4
    {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}, // 5
    {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}, // 6
    {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}, // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}, // 8
    {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}, // 9
    {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}, // :
}};

// Drawn in picture coordinates, y down from the top; the texture keeps its rows from the bottom.
class Canvas {
public:
    // Keeps a reference only: the texture must outlive the canvas and have its size and pixels set
    // before anything is drawn.
    explicit Canvas(engine::Texture& texture) : m_texture(texture) {}

    // Fills the half-open rectangle from (x0, y0) up to but not including (x1, y1), cut to the
    // texture; an empty one draws nothing.
    void fill(int x0, int y0, int x1, int y1, Rgb colour) {
        x0 = std::clamp(x0, 0, m_texture.width);
        x1 = std::clamp(x1, 0, m_texture.width);
        y0 = std::clamp(y0, 0, m_texture.height);
        y1 = std::clamp(y1, 0, m_texture.height);
        // Flips the rows: at a height of 36, picture rows 0 to 20 (y0 = 0, y1 = 21) are texture
        // rows 15 to 35.
        for (int y = m_texture.height - y1; y < m_texture.height - y0; ++y) {
            std::uint8_t* p = &m_texture.rgba[(static_cast<std::size_t>(y) * m_texture.width + x0) * 4];
            for (int x = x0; x < x1; ++x, p += 4) {
                p[0] = colour.r;
                p[1] = colour.g;
                p[2] = colour.b;
                p[3] = 255;
            }
        }
    }

    // `text` of digits and colons, each cell `scale` pixels square, top-left at (x, y).
    void blockText(const std::string& text, int x, int y, int scale, Rgb colour) {
        for (char c : text) {
            // Any character but a digit or a colon would index outside the table.
            const auto& rows = kDigits[c == ':' ? 10 : static_cast<std::size_t>(c - '0')];
            // Column 0 tests bit 4, the leftmost: row 1 of the digit 1, 0b01100, fills columns 1
            // and 2.
            for (int row = 0; row < kGlyphRows; ++row)
                for (int column = 0; column < kGlyphColumns; ++column)
                    if (rows[row] & (1u << (kGlyphColumns - 1 - column)))
                        fill(x + column * scale, y + row * scale, x + (column + 1) * scale,
                             y + (row + 1) * scale, colour);
            // The extra column is the gap between characters.
            x += (kGlyphColumns + 1) * scale;
        }
    }

private:
    engine::Texture& m_texture;
};

// Keeps the last two decimal digits, so 105 gives "05". The value must not be negative.
std::string twoDigits(std::int64_t value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// A saturated colour whose hue turns by the golden angle each second, so neighbouring seconds differ.
Rgb tintOf(std::int64_t second) {
    // Hue in sixths of the circle: second 1 gives about 2.29, so case 2 with a fraction of 0.29
    // and the colour {0, 200, 58}.
    const double hue = std::fmod(static_cast<double>(second) * 137.507764, 360.0) / 60.0;
    const double fraction = hue - std::floor(hue);
    const auto up = static_cast<std::uint8_t>(200.0 * fraction);
    const auto down = static_cast<std::uint8_t>(200.0 * (1.0 - fraction));
    switch (static_cast<int>(hue)) {
    case 0:
        return {200, up, 0};
    case 1:
        return {down, 200, 0};
    case 2:
        return {0, 200, up};
    case 3:
        return {0, down, 200};
    case 4:
        return {up, 0, 200};
    default:
        return {200, 0, down};
    }
}

} // namespace

// The incoming texture's size is the wanted size, and is replaced by the size painted.
void paintTestPattern(engine::Texture& texture, std::int64_t frame, double frameRate) {
    int width = kTestPatternMaxWidth;
    if (texture.width > 0 && texture.height > 0)
        width = std::min(width, std::min(texture.width, texture.height * 16 / 9));
    // Whole multiples of 16 keep the picture exactly 16:9. A request of 1000x500 allows 888, cut
    // to 880x495 if the maximum permits; passing that texture in again gives the same size.
    width = std::max(kMinWidth, width / 16 * 16);
    texture.width = width;
    texture.height = width / 16 * 9;
    texture.rgba.assign(static_cast<std::size_t>(texture.width) * texture.height * 4, 0);
    ++texture.revision;

    // 29.97 counts as 30 frames a second. Rates below 1 and NaN fail the comparison and also
    // become 30, so the divisions below never see zero.
    const std::int64_t rate = frameRate >= 1.0 ? std::llround(std::min(frameRate, 1000.0)) : 30;
    const std::int64_t shown = std::max<std::int64_t>(frame, 0);
    // At a rate of 30, frame 95 is second 3, frame 5.
    const std::int64_t second = shown / rate;
    const std::int64_t frameInSecond = shown % rate;

    Canvas canvas(texture);
    const int w = texture.width;
    const int h = texture.height;
    // The bars turn by one place each second.
    const int barsBottom = h * 3 / 5;
    // Each bar ends where the next begins, so rounding leaves no gaps when the width is not a
    // multiple of 7.
    for (int i = 0; i < static_cast<int>(kBars.size()); ++i) {
        const Rgb bar =
            kBars[static_cast<std::size_t>((i + second) % static_cast<std::int64_t>(kBars.size()))];
        canvas.fill(w * i / 7, 0, w * (i + 1) / 7, barsBottom, bar);
    }
    const Rgb tint = tintOf(second);
    // The lower band is the tint at a quarter of its brightness, with a full-strength strip along
    // its top edge.
    canvas.fill(0, barsBottom, w, h,
                {static_cast<std::uint8_t>(tint.r / 4), static_cast<std::uint8_t>(tint.g / 4),
                 static_cast<std::uint8_t>(tint.b / 4)});
    canvas.fill(0, barsBottom, w, barsBottom + h / 30, tint);

    // Once across per second, one step per frame.
    const int sweepWidth = std::max(2, w / 60);
    // Frame 0 touches the left edge and the last frame of the second the right one: at width 1280
    // and rate 30, x runs from 0 to 1259 for a bar 21 wide. The maximum avoids dividing by zero at
    // a rate of 1.
    const int sweepX = static_cast<int>(static_cast<std::int64_t>(w - sweepWidth) * frameInSecond /
                                        std::max<std::int64_t>(rate - 1, 1));
    canvas.fill(sweepX, 0, sweepX + sweepWidth, barsBottom, {255, 255, 255});
    canvas.fill(sweepX, 0, sweepX + sweepWidth, h / 40, {0, 0, 0});

    // Hours, minutes, seconds and frame: frame 95 at a rate of 30 reads 00:00:03:05. Hours wrap at
    // 100.
    const std::string timecode = twoDigits(second / 3600) + ":" + twoDigits(second / 60 % 60) + ":" +
                                 twoDigits(second % 60) + ":" + twoDigits(frameInSecond);
    // Eleven characters of six columns, less the last gap, make 65.
    const int columns = static_cast<int>(timecode.size()) * (kGlyphColumns + 1) - 1;
    // The tighter limit wins: at 1280x720 the width allows 17 and the height 24, so cells are 17
    // pixels. At width 64 the division gives 0, and the minimum of 1 keeps the text visible.
    const int scale = std::max(1, std::min(w * 9 / 10 / columns, (h - barsBottom) * 3 / 5 / kGlyphRows));
    const int textX = (w - columns * scale) / 2;
    // Centred in the lower band, then moved down by half the strip's height to allow for the
    // strip.
    const int textY = barsBottom + (h - barsBottom - kGlyphRows * scale) / 2 + h / 60;
    canvas.blockText(timecode, textX, textY, scale, {255, 255, 255});
}

} // namespace platform::desktop
