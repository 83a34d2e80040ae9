// shot-check: reads screenshots of the matinee window and checks what must show in them.
//
//   shot-check COMMAND FILE... [ARGS] [--option VALUE]...
//
// Every command prints one line of what it measured, whether it passes or not. Exit status: 0 when the
// check holds, 1 when it does not, 2 for a usage error or a file that cannot be read. Coordinates are
// pixels from the top-left corner, or a percentage of the image's width (x) or height (y) such as "25%".
// A stereo image holds the left eye in its left half and the right eye in its right half. The tone
// command reads a WAV file instead (what mpv's pcm audio output writes).

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Kept apart from other runtime errors so that main() can add the command's usage to the message.
// Because it derives from std::runtime_error, its handler has to come before the general one.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Plain ints rather than bytes, so that differences between channels can go below zero.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// An 8-bit RGB image, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Does no range check; callers keep x and y inside the image. The row is widened to size_t
    // before multiplying, so the index is not computed in int. In an image 100 wide, pixel (2, 1)
    // starts at byte (100 + 2) * 3 = 306.
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Weighted brightness from 0 to 255. The weights add up to 1, so a grey pixel keeps its own
    // value.
    double luma(int x, int y) const {
        const Rgb c = at(x, y);
        return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
};

/// A half-open pixel rectangle [x0, x1) x [y0, y1).
struct Rect {
    // Since x1 and y1 lie just outside, the width is a plain difference and neighbouring
    // rectangles can share an edge value. Width and height can be negative until parseRect() has
    // checked them.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    long area() const { return long(width()) * height(); }
};

// Asks the decoder for three channels whatever the file holds, so the rest of the program can
// count on 3 bytes per pixel; `channels` receives the file's own count and is not used further. An
// unreadable file throws, which main() turns into status 2.
Image load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (data == nullptr)
        throw std::runtime_error(path + ": cannot read PNG (" + stbi_failure_reason() + ")");
    // The pixels are copied into the vector because the decoder's buffer has to be given back
    // through stbi_image_free().
    Image image{w, h, std::vector<unsigned char>(data, data + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(data);
    return image;
}

// Accepts a text only if all of it is one finite number: "12px" stops early and is refused, and so
// are "nan" and "1e999", which overflows to infinity. Empty text needs its own test because
// strtod() then ends exactly where the text ends. `what` names the value in the message.
double parseNumber(const std::string& text, const std::string& what) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw UsageError("bad number for " + what + ": '" + text + "'");
    return value;
}

// A coordinate: pixels, or "P%" of `extent`.
int parseCoordinate(const std::string& text, int extent, const std::string& what) {
    // "25%" of an extent of 1280 gives 320. Fractions round to the nearest pixel, and "100%" gives
    // the extent itself, which is right for an exclusive edge. Values outside the image are let
    // through; parseRect() clamps them.
    if (!text.empty() && text.back() == '%')
        return int(std::lround(parseNumber(text.substr(0, text.size() - 1), what) * extent / 100.0));
    return int(std::lround(parseNumber(text, what)));
}

Rgb parseRgb(const std::string& text) {
    std::array<int, 3> v{};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first two numbers must be followed by a comma and the third must not: "1,2" fails at
        // the second number and "1,2,3,4" at the third.
        if ((i < 2) != (comma != std::string::npos))
            throw UsageError("colour must be R,G,B: '" + text + "'");
        // For the third number `comma` is npos; npos - start is still a huge count, so substr()
        // takes the rest of the text. A fraction is cut off.
        v[i] = int(parseNumber(text.substr(start, comma - start), "colour"));
        start = comma + 1;
    }
    return {v[0], v[1], v[2]};
}

// Tests each channel by itself with the tolerance included, so one channel too far off is enough
// to refuse. With 210,210,210 and 90, each channel must be at least 120, and nothing up to 255 is
// too bright.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

/// The options a command was given, checked against the ones it accepts.
class Options {
public:
    // Keys are option names without their leading dashes. Values stay text until asked for, so a
    // malformed number is reported when the command reads it.
    explicit Options(std::map<std::string, std::string> given) : m_given(std::move(given)) {}
    bool has(const std::string& name) const { return m_given.contains(name); }
    // The fallback stands in for an absent option, not for a bad one: a value that is no number
    // throws UsageError.
    double number(const std::string& name, double fallback) const {
        const auto it = m_given.find(name);
        return it == m_given.end() ? fallback : parseNumber(it->second, "--" + name);
    }
    // Tells an absent option from one given as 0, which a fallback value could not. The 0.0 passed
    // on is not used, since has() was checked first.
    std::optional<double> maybe(const std::string& name) const {
        if (!has(name))
            return std::nullopt;
        return number(name, 0.0);
    }
    Rgb rgb(const std::string& name, Rgb fallback) const {
        const auto it = m_given.find(name);
        return it == m_given.end() ? fallback : parseRgb(it->second);
    }
    std::string text(const std::string& name, std::string fallback) const {
        const auto it = m_given.find(name);
        return it == m_given.end() ? fallback : it->second;
    }

private:
    std::map<std::string, std::string> m_given;
};

// What a command gets to work with. files[i] is the path of images[i]; args holds the positional
// arguments after the images. The tone command has no images and finds its WAV path in args[0].
struct Invocation {
    std::vector<Image> images;
    std::vector<std::string> files;
    std::vector<std::string> args;
    Options options;
};

// Reads four coordinates from v[first] on, so the caller must have checked that they are there;
// main() does so by counting arguments and differ() by counting parts.
Rect parseRect(const Image& image, const std::vector<std::string>& v, std::size_t first) {
    Rect r{parseCoordinate(v[first], image.width, "x0"), parseCoordinate(v[first + 1], image.height, "y0"),
           parseCoordinate(v[first + 2], image.width, "x1"),
           parseCoordinate(v[first + 3], image.height, "y1")};
    // Clamping comes before the test for emptiness: a rectangle that hangs over the edge is cut to
    // the image, while one wholly outside collapses to zero width or height and is refused. Code
    // that loops over the result can rely on valid pixels and an area above zero.
    r.x0 = std::clamp(r.x0, 0, image.width);
    r.x1 = std::clamp(r.x1, 0, image.width);
    r.y0 = std::clamp(r.y0, 0, image.height);
    r.y1 = std::clamp(r.y1, 0, image.height);
    if (r.width() <= 0 || r.height() <= 0)
        throw UsageError("empty rectangle");
    return r;
}

std::string describe(const Rect& r) {
    return "[" + std::to_string(r.x0) + "," + std::to_string(r.y0) + " " + std::to_string(r.x1) + "," +
           std::to_string(r.y1) + ")";
}

// Collects failed conditions and prints the measurement line.
class Verdict {
public:
    // Commands add measurements and conditions in any order and end with finish(), whose result is
    // the exit status. The subject, usually the file name, opens the line.
    explicit Verdict(std::string subject) : m_line(std::move(subject) + ":") {}
    void measure(const std::string& name, double value) {
        // Prints four significant digits, so 0.123456 appears as 0.1235. The comparison in
        // bounds() uses the full value, which can differ from what is shown.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %s=%.4g", name.c_str(), value);
        m_line += buffer;
    }
    void note(const std::string& text) { m_line += " " + text; }
    // Notes a failed condition and carries on, so that one run reports everything that is wrong.
    // The text says what was wanted.
    void require(bool holds, const std::string& condition) {
        if (!holds)
            m_failures.push_back(condition);
    }
    // Checks value against an optional lower and upper bound given as options.
    void bounds(const Options& options, const std::string& name, double value) {
        // Builds the option names from the measurement's name: "luma" looks up --min-luma and
        // --max-luma. Both limits are inclusive, and an absent one checks nothing. A command's
        // option set must use the same spelling, or main() refuses the option before it gets here.
        if (auto low = options.maybe("min-" + name))
            require(value >= *low, name + " >= " + std::to_string(*low));
        if (auto high = options.maybe("max-" + name))
            require(value <= *high, name + " <= " + std::to_string(*high));
    }
    // Prints the line in either case and returns 0 or 1 for main() to exit with.
    int finish() {
        if (m_failures.empty()) {
            std::printf("%s ok\n", m_line.c_str());
            return 0;
        }
        std::string why;
        for (const std::string& f : m_failures)
            why += (why.empty() ? "" : "; ") + f;
        std::printf("%s FAILED (want %s)\n", m_line.c_str(), why.c_str());
        return 1;
    }

private:
    std::string m_line;
    std::vector<std::string> m_failures;
};

// Connected groups (8-neighbourhood) of pixels of `colour` inside `window`.
struct Blob {
    // While blobs() is filling a group, cx and cy hold sums and the box is relative to the window;
    // the finished group has its centre and box in image pixels.
    long area = 0;
    double cx = 0.0, cy = 0.0;
    Rect box;
    // Refers to the border of the search window, not of the image: such a group may continue
    // outside and its area may be incomplete.
    bool touchesEdge = false;
};

// Scans the window row by row and, at each matching pixel without a label, floods the whole group
// from there. The explicit stack keeps large groups from exhausting the call stack. Groups come
// back in the order in which the scan meets their first pixel. The window must lie inside the
// image, since pixels are read without a check.
std::vector<Blob> blobs(const Image& image, const Rect& window, Rgb colour, int tolerance) {
    const int w = window.width(), h = window.height();
    std::vector<int> label(static_cast<std::size_t>(w) * h, -1);
    std::vector<Blob> found;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Labels are window-relative and -1 means not in a group. Pixels of another colour
            // keep -1 and are simply tested again when a neighbour looks at them.
            if (label[y * w + x] != -1 || !near(image.at(window.x0 + x, window.y0 + y), colour, tolerance))
                continue;
            Blob blob{.box = {x, y, x + 1, y + 1}};
            const int id = int(found.size());
            // A pixel is labelled when it is pushed, not when it is popped. Otherwise several
            // neighbours could push it and it would count more than once in area and centre.
            label[y * w + x] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                // Copies the pair, so px and py stay valid after pop_back().
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++blob.area;
                blob.cx += px;
                blob.cy += py;
                // The + 1 keeps the box half-open: a single pixel at (5, 3) has the box [5,3 6,4).
                blob.box = {std::min(blob.box.x0, px), std::min(blob.box.y0, py),
                            std::max(blob.box.x1, px + 1), std::max(blob.box.y1, py + 1)};
                blob.touchesEdge = blob.touchesEdge || px == 0 || py == 0 || px == w - 1 || py == h - 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        // The range tests have to come before the label lookup, which would read
                        // outside the vector otherwise. The pixel itself, at dx = dy = 0, drops
                        // out through its own label.
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[ny * w + nx] != -1)
                            continue;
                        if (!near(image.at(window.x0 + nx, window.y0 + ny), colour, tolerance))
                            continue;
                        label[ny * w + nx] = id;
                        stack.push_back({nx, ny});
                    }
            }
            // Turns the sum into a mean, moves it to image coordinates and adds half a pixel to
            // reach the pixel's middle. One pixel in column 7 of a window that starts at 100 gives
            // 107.5; columns 7 and 8 together give 108.
            blob.cx = blob.cx / double(blob.area) + window.x0 + 0.5;
            blob.cy = blob.cy / double(blob.area) + window.y0 + 0.5;
            blob.box = {blob.box.x0 + window.x0, blob.box.y0 + window.y0, blob.box.x1 + window.x0,
                        blob.box.y1 + window.y0};
            found.push_back(blob);
        }
    return found;
}

// ---- commands ----

int info(const Invocation& in) {
    // Measures without judging, so it returns 0 for any image that could be loaded.
    const Image& image = in.images[0];
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            sum += image.luma(x, y);
    std::printf("%s: width=%d height=%d mean-luma=%.4g\n", in.files[0].c_str(), image.width, image.height,
                sum / double(image.width * image.height));
    return 0;
}

// Serves both the portrait and the landscape command. The comparison is strict, so a square image
// fails either way.
int orientation(const Invocation& in, bool portrait) {
    const Image& image = in.images[0];
    Verdict v(in.files[0]);
    v.measure("width", image.width);
    v.measure("height", image.height);
    v.require(portrait ? image.height > image.width : image.width > image.height,
              portrait ? "height > width" : "width > height");
    // An exact match, unlike the min and max bounds of other commands. A fraction in the option is
    // cut off before comparing.
    if (auto w = in.options.maybe("width"))
        v.require(image.width == int(*w), "width == " + std::to_string(int(*w)));
    if (auto h = in.options.maybe("height"))
        v.require(image.height == int(*h), "height == " + std::to_string(int(*h)));
    return v.finish();
}

// Mean absolute luma difference between the left eye at x and the right eye at x - shift over `window`
// (left-eye coordinates).
double eyeMismatch(const Image& image, const Rect& window, int shift) {
    // The right eye's column x is stored at half + x. With half = 960 and a shift of 5, left
    // column 300 is compared with image column 1255. Nothing is checked here: the caller must keep
    // the window at least |shift| away from both sides of the eye view, or the read would land in
    // the other eye or outside the row.
    const int half = image.width / 2;
    double sum = 0.0;
    for (int y = window.y0; y < window.y1; ++y)
        for (int x = window.x0; x < window.x1; ++x)
            sum += std::abs(image.luma(x, y) - image.luma(half + x - shift, y));
    return sum / double(window.area());
}

// The two eye views differ, and the right eye sees the middle of the picture a little further left
// than the left eye does: a small positive disparity, as eyes apart by the eye separation see it.
int stereo(const Invocation& in) {
    // Tries a range of horizontal shifts, takes the one with the smallest mismatch as the
    // disparity and refines it to a fraction of a pixel. The verdict needs an even width, enough
    // differing pixels and a disparity within the limits.
    const Image& image = in.images[0];
    const int half = image.width / 2;
    const double maxDisparity = in.options.number("max-disparity", 40.0);
    const double minDisparity = in.options.number("min-disparity", 0.5);
    // Reaches two pixels past the limit, 42 for the default 40, so that a disparity slightly too
    // large is measured as such and the best shift at the limit still has a neighbour on each side
    // for the refinement.
    const int search = int(std::ceil(maxDisparity)) + 2;
    // The middle 60 percent of the left view, 192 to 768 for a view 960 wide. The margins must be
    // at least as wide as the search, so that eyeMismatch() stays inside the right view at every
    // shift.
    const Rect window{int(half * 0.2), int(image.height * 0.2), int(half * 0.8), int(image.height * 0.8)};
    if (window.x0 < search || half - window.x1 < search)
        throw UsageError("--max-disparity too large for this image");

    long differing = 0;
    // Compares the same position in both eyes without a shift. Luma differences of 8 or less are
    // treated as equal; each comparison adds 0 or 1.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < half; ++x)
            differing += std::abs(image.luma(x, y) - image.luma(half + x, y)) > 8.0;
    const double differingFraction = double(differing) / double(long(half) * image.height);

    std::vector<double> mismatch;
    // Entry i belongs to the shift i - search, so mismatch[search] is the one for no shift at all.
    for (int s = -search; s <= search; ++s)
        mismatch.push_back(eyeMismatch(image, window, s));
    // The first of several equal minima wins. In a featureless picture all shifts match equally
    // well, index 0 is taken and the disparity becomes -search, which misses the default minimum.
    const auto best = std::min_element(mismatch.begin(), mismatch.end()) - mismatch.begin();
    double disparity = double(best - search);
    // A parabola through the best shift and its neighbours places the minimum between pixels.
    if (best > 0 && best + 1 < long(mismatch.size())) {
        // With mismatches 4, 1 and 2 the curvature is 4 and the correction 0.5 * (4 - 2) / 4 =
        // 0.25, towards the neighbour that matches better. Three equal values have no curvature,
        // and the test keeps them from dividing by zero.
        const double a = mismatch[best - 1], b = mismatch[best], c = mismatch[best + 1];
        const double curvature = a - 2.0 * b + c;
        if (curvature > 1e-9)
            disparity += 0.5 * (a - c) / curvature;
    }

    Verdict v(in.files[0]);
    v.measure("differing", differingFraction);
    v.measure("disparity", disparity);
    // The mismatches at no shift and at the best shift are there for the reader of the line; no
    // condition depends on them.
    v.measure("mismatch-at-0", mismatch[search]);
    v.measure("mismatch-at-best", mismatch[best]);
    v.require(image.width % 2 == 0, "an even width");
    v.require(differingFraction >= in.options.number("min-differing", 0.001), "eye views that differ");
    v.require(disparity >= minDisparity && disparity <= maxDisparity,
              "disparity in [" + std::to_string(minDisparity) + ", " + std::to_string(maxDisparity) + "]");
    return v.finish();
}

// A small blob of the reticle colour near the centre of each eye view (or of the one view with
// --mono); with --absent, no such blob.
int reticle(const Invocation& in) {
    // Searches a square around the centre of each view for groups of the wanted colour, drops
    // those of the wrong size or cut by the square's border, and keeps the one nearest the centre.
    // A group has to appear in every view, or in none with --absent.
    const Image& image = in.images[0];
    // The reticle is a light ring a few pixels wide: its pixels are greys between its white and the
    // scene behind it, all channels at least 120 by default.
    const Rgb colour = in.options.rgb("rgb", {210, 210, 210});
    const int tolerance = int(in.options.number("tolerance", 90));
    const int radius = int(in.options.number("radius", 40));
    // The ring covers a dozen pixels or more; a film's noise makes specks of a light grey too.
    const long minArea = long(in.options.number("min-area", 6));
    const long maxArea = long(in.options.number("max-area", 900));
    const bool absent = in.options.has("absent");
    const int views = in.options.has("mono") ? 1 : 2;

    Verdict v(in.files[0]);
    for (int eye = 0; eye < views; ++eye) {
        const int viewWidth = image.width / views;
        // In an image 1920 wide with two views the centres are at 480 and 1440; with --mono the
        // one centre is 960.
        const int cx = eye * viewWidth + viewWidth / 2, cy = image.height / 2;
        const Rect window{std::max(0, cx - radius), std::max(0, cy - radius),
                          std::min(image.width, cx + radius), std::min(image.height, cy + radius)};
        const std::string name = views == 1 ? "view" : (eye == 0 ? "left" : "right");
        const Blob* chosen = nullptr;
        double chosenDistance = 0.0;
        // `chosen` points into this vector, so it must stay alive and unchanged until the
        // measurements below are taken.
        const std::vector<Blob> found = blobs(image, window, colour, tolerance);
        for (const Blob& b : found) {
            // A group at the window's border is probably part of something larger in the scene,
            // and its area says nothing about its true size.
            if (b.touchesEdge || b.area < minArea || b.area > maxArea)
                continue;
            const double d = std::hypot(b.cx - cx, b.cy - cy);
            if (chosen == nullptr || d < chosenDistance)
                chosen = &b, chosenDistance = d;
        }
        if (chosen == nullptr) {
            // Counts all groups of the colour, those refused for size or border included, which
            // helps to tell a missing reticle from one that failed the filter.
            v.note(name + "=none(" + std::to_string(found.size()) + " groups in " + describe(window) + ")");
        } else {
            v.measure(name + "-dx", chosen->cx - cx);
            v.measure(name + "-dy", chosen->cy - cy);
            v.measure(name + "-area", double(chosen->area));
            v.note(name + "-box=" + describe(chosen->box));
        }
        v.require(absent ? chosen == nullptr : chosen != nullptr,
                  absent ? "no reticle in the " + name + " view" : "a reticle in the " + name + " view");
    }
    return v.finish();
}

// Brightness, contrast, edges and colour share inside a rectangle.
int region(const Invocation& in) {
    // Gathers all sums in one pass over the rectangle, then prints the measurements and checks
    // those with a bound. Without any bound the command merely measures and passes.
    const Image& image = in.images[0];
    const Rect r = parseRect(image, in.args, 0);
    const Rgb colour = in.options.rgb("rgb", {255, 255, 255});
    const int tolerance = int(in.options.number("tolerance", 24));
    const double edgeStep = in.options.number("edge-step", 48.0);
    double sum = 0.0, squares = 0.0;
    long edges = 0, matching = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const double l = image.luma(x, y);
            sum += l;
            squares += l * l;
            // Counted against white when --rgb is absent, but the share is then neither printed
            // nor checked.
            matching += near(image.at(x, y), colour, tolerance);
            // Looks at the right and the lower neighbour inside the rectangle, and a pixel counts
            // once even if both differ. A sharp vertical border across a rectangle 10 wide marks
            // one pixel per row, an edge share of 0.1.
            const bool right = x + 1 < r.x1 && std::abs(image.luma(x + 1, y) - l) > edgeStep;
            const bool below = y + 1 < r.y1 && std::abs(image.luma(x, y + 1) - l) > edgeStep;
            edges += right || below;
        }
    const double n = double(r.area());
    const double mean = sum / n;
    // The mean of the squares minus the square of the mean. Rounding can leave this a hair below
    // zero in an even area, hence the lower limit of 0.
    const double variance = std::max(0.0, squares / n - mean * mean);

    Verdict v(in.files[0] + " " + describe(r));
    v.measure("luma", mean);
    v.measure("variance", variance);
    v.measure("edges", double(edges) / n);
    if (in.options.has("rgb"))
        v.measure("fraction", double(matching) / n);
    v.bounds(in.options, "luma", mean);
    v.bounds(in.options, "variance", variance);
    v.bounds(in.options, "edges", double(edges) / n);
    // A share without a colour to match would be meaningless, so it is a usage error with status 2
    // and no measurement line.
    if (in.options.has("min-fraction") || in.options.has("max-fraction")) {
        if (!in.options.has("rgb"))
            throw UsageError("--min-fraction and --max-fraction need --rgb");
        v.bounds(in.options, "fraction", double(matching) / n);
    }
    return v.finish();
}

// Two images of the same size differ on average by at least --min-mean (or at most --max-mean), over
// the whole picture or --rect x0,y0,x1,y1.
int differ(const Invocation& in) {
    const Image &a = in.images[0], &b = in.images[1];
    Verdict v(in.files[0] + " vs " + in.files[1]);
    // Different sizes are a failed check with status 1, not an error with status 2. Returning here
    // also matters for the loop below, which reads both images at the same coordinates.
    if (a.width != b.width || a.height != b.height) {
        v.note("sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height));
        v.require(false, "equal sizes");
        return v.finish();
    }
    Rect r{0, 0, a.width, a.height};
    if (in.options.has("rect")) {
        std::vector<std::string> parts;
        std::string text = in.options.text("rect", "");
        // Splits at each comma and keeps empty parts, so "1,,2,3" has four parts and is refused
        // later as a bad number. The last part has no comma after it, and its npos-based length
        // takes the rest.
        for (std::size_t start = 0;;) {
            const std::size_t comma = text.find(',', start);
            parts.push_back(text.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        if (parts.size() != 4)
            throw UsageError("--rect must be x0,y0,x1,y1");
        // Percentages and clamping use the first image, which is enough since both have the same
        // size.
        r = parseRect(a, parts, 0);
    }
    double sum = 0.0;
    long changed = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            // Sums the three channel differences. The mean uses a third of it, while a pixel
            // counts as changed above 24 in total: a shift of 10 in each channel gives 30, adds 10
            // to the mean's sum and counts as changed.
            const int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            sum += d / 3.0;
            changed += d > 24;
        }
    v.note(describe(r));
    v.measure("mean", sum / double(r.area()));
    v.measure("changed", double(changed) / double(r.area()));
    // Without a bound the images must differ somewhere. Either bound lifts that demand, so
    // --max-mean 0 passes for identical images.
    v.require(in.options.has("min-mean") || in.options.has("max-mean") || sum > 0.0, "any difference");
    v.bounds(in.options, "mean", sum / double(r.area()));
    return v.finish();
}

// Prints "X Y", the centre of the largest blob of a colour inside a rectangle (for aiming the mouse).
int find(const Invocation& in) {
    // Does not use Verdict: standard output carries just the two coordinates for a script to read,
    // and everything else goes to standard error.
    const Image& image = in.images[0];
    const Rect r = parseRect(image, in.args, 0);
    if (!in.options.has("rgb"))
        throw UsageError("find needs --rgb");
    const std::vector<Blob> found =
        blobs(image, r, in.options.rgb("rgb", {}), int(in.options.number("tolerance", 24)));
    // Of several groups with the same area the first in scan order is taken.
    const auto largest = std::max_element(found.begin(), found.end(),
                                          [](const Blob& p, const Blob& q) { return p.area < q.area; });
    const long minArea = long(in.options.number("min-area", 50));
    // The test for end() comes first because an empty result has no area to look at; the message
    // then reports 0 as the largest.
    if (largest == found.end() || largest->area < minArea) {
        std::fprintf(stderr, "%s %s: no blob of at least %ld pixels (largest %ld)\n", in.files[0].c_str(),
                     describe(r).c_str(), minArea, largest == found.end() ? 0L : largest->area);
        return 1;
    }
    // Cutting off the fraction turns a centre back into a pixel index: 107.5, the middle of pixel
    // 107, prints as 107.
    std::printf("%d %d\n", int(largest->cx), int(largest->cy));
    std::fprintf(stderr, "%s: blob area=%ld box=%s\n", in.files[0].c_str(), largest->area,
                 describe(largest->box).c_str());
    return 0;
}

// The box of what is bright inside a rectangle (a film between black bars): the columns and rows
// holding at least --min-count pixels of luma --min-luma or more, so that a stray bright pixel does
// not widen it. Its width, height and their ratio are checked against the bounds given.
int bright(const Invocation& in) {
    // Counts bright pixels per column and per row, then spans the box from the first to the last
    // column and row with enough of them. Here --min-luma is the threshold for a pixel, not a
    // bound on the average as in region().
    const Image& image = in.images[0];
    const Rect r = parseRect(image, in.args, 0);
    const double threshold = in.options.number("min-luma", 100);
    const int minCount = int(in.options.number("min-count", 3));
    // Indexed relative to the rectangle, so entry 0 is column r.x0 or row r.y0.
    std::vector<int> columns(std::size_t(std::max(r.width(), 0)), 0),
        rows(std::size_t(std::max(r.height(), 0)), 0);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (image.luma(x, y) >= threshold) {
                ++columns[std::size_t(x - r.x0)];
                ++rows[std::size_t(y - r.y0)];
            }
    // Starts inside out, with the low edges at the far side, so that the first qualifying column
    // or row sets both edges. If none qualifies it stays inverted, which `found` detects.
    Rect box{r.x1, r.y1, r.x0, r.y0};
    // Gaps between qualifying columns do not split the box, so dark parts inside the film do no
    // harm. A lone bright pixel gives its column and row a count of 1 and stays below the default
    // of 3.
    for (int x = r.x0; x < r.x1; ++x)
        if (columns[std::size_t(x - r.x0)] >= minCount) {
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x + 1);
        }
    for (int y = r.y0; y < r.y1; ++y)
        if (rows[std::size_t(y - r.y0)] >= minCount) {
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y + 1);
        }
    Verdict v(in.files[0] + " " + describe(r));
    const bool found = box.x1 > box.x0 && box.y1 > box.y0;
    v.require(found, "something bright");
    // Leaves before the aspect is computed, which needs a height above zero.
    if (!found)
        return v.finish();
    v.note("box=" + describe(box));
    v.measure("width", box.width());
    v.measure("height", box.height());
    // A film in rows 140 to 939 of a 1920x1080 picture has the box [0,140 1920,940), height 800
    // and aspect 2.4.
    v.measure("aspect", double(box.width()) / double(box.height()));
    v.bounds(in.options, "width", box.width());
    v.bounds(in.options, "height", box.height());
    v.bounds(in.options, "aspect", double(box.width()) / double(box.height()));
    return v.finish();
}

// ---- sound ----

/// The samples of a WAV file, its channels averaged into one.
struct Sound {
    // `rate` counts frames per second. The channels are merged into one sample per frame, so the
    // length is samples.size() / rate whatever the channel count.
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Integer PCM of 8 to 32 bits and float of 32 or 64, plain or in the extensible header. A data chunk
// whose size was never filled in (a writer stopped early, or one writing to a pipe) runs to the end.
Sound loadWav(const std::string& path) {
    // Reads the whole file into memory, walks its chunks, remembers the format from "fmt " and
    // converts the first "data" chunk to floats of about -1 to 1. Anything it cannot read throws,
    // which ends in status 2.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open");
    // The extra parentheses around the first argument keep this from being parsed as the
    // declaration of a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // WAV numbers are little-endian and are put together byte by byte. Neither helper checks the
    // range, so the size has to be tested before each call.
    const auto u16 = [&](std::size_t at) { return unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8; };
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16;
    };
    // The size test must come first: the comparisons read up to byte 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(&bytes[8], "WAVE", 4) != 0)
        throw std::runtime_error(path + ": not a WAV file");
    Sound sound;
    unsigned format = 0, bits = 0;
    // Each chunk starts with a four-byte name and a four-byte size, and the condition makes sure
    // both are present. Unknown chunks are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            // A format chunk cut short ends the walk and leads to the "no sound data" error below.
            if (body + 16 > bytes.size())
                break;
            format = u16(body);
            sound.channels = int(u16(body + 2));
            sound.rate = int(u32(body + 4));
            bits = u16(body + 14);
            // 0xFFFE marks the extensible header, whose real format tag lies 24 bytes into the
            // chunk.
            if (format == 0xFFFE && body + 26 <= bytes.size())
                format = u16(body + 24); // the sub-format GUID starts with the plain format tag
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            const bool integer = format == 1 && bits >= 8 && bits <= 32 && bits % 8 == 0;
            const bool floating = format == 3 && (bits == 32 || bits == 64);
            // Also catches a data chunk that comes before any format chunk, since channels and
            // rate are then still 0.
            if (sound.channels <= 0 || sound.rate <= 0 || !(integer || floating))
                throw std::runtime_error(path + ": a WAV format this tool does not read (format " +
                                         std::to_string(format) + ", " + std::to_string(bits) + " bits)");
            // A size of 0 or 0xFFFFFFFF is taken as not filled in, and a size beyond the file is
            // cut to what is there.
            const std::size_t end =
                size == 0 || size == 0xFFFFFFFFu || body + size > bytes.size() ? bytes.size() : body + size;
            const std::size_t width = bits / 8, frame = width * std::size_t(sound.channels);
            // A frame holds one sample of each channel. An incomplete frame at the end is dropped.
            for (std::size_t f = body; f + frame <= end; f += frame) {
                double sum = 0.0;
                for (std::size_t c = 0; c < std::size_t(sound.channels); ++c) {
                    const unsigned char* p = &bytes[f + c * width];
                    if (floating && bits == 32) {
                        float v;
                        // Copied with memcpy() because the sample may not be aligned for a float.
                        // The bytes are used as they are, which assumes a little-endian machine.
                        std::memcpy(&v, p, 4);
                        sum += v;
                    } else if (floating) {
                        double v;
                        std::memcpy(&v, p, 8);
                        sum += v;
                    } else if (bits == 8) {
                        // Silence is 128: a byte of 0 becomes -1, and 255 becomes about 0.992.
                        sum += (double(p[0]) - 128.0) / 128.0; // 8-bit WAV is unsigned
                    } else {
                        std::uint32_t raw = 0;
                        // Moves the sample to the top of 32 bits, so its sign bit lands in bit 31
                        // and one divisor serves all widths. For 16 bits the shifts are 16 and 24:
                        // 0x4000 becomes 0x40000000, which gives 0.5.
                        for (std::size_t b = 0; b < width; ++b)
                            raw |= std::uint32_t(p[b]) << (8 * (b + 4 - width));
                        sum += double(std::int32_t(raw)) / 2147483648.0;
                    }
                }
                // Averaging keeps the range, but sounds of opposite phase in two channels cancel
                // out.
                sound.samples.push_back(float(sum / sound.channels));
            }
            return sound;
        }
        // Chunks are padded to an even length that the size does not include: after a size of 5
        // the walk moves on by 6.
        at = body + std::size_t(size) + (size & 1);
    }
    throw std::runtime_error(path + ": no sound data in the WAV file");
}

// The amplitude of the sine at `frequency` in samples [begin, end), by the Goertzel filter.
double toneAmplitude(const Sound& sound, std::size_t begin, std::size_t end, double frequency) {
    if (end <= begin)
        return 0.0;
    // Runs a two-term recurrence over the samples, which costs one multiplication per sample and
    // needs no full transform. The frequency is taken relative to the sample rate.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sound.rate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double s0 = sound.samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This is the squared magnitude at the frequency. Rounding can push it slightly below zero
    // when the tone is absent, and sqrt() would then give NaN.
    const double power = std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
    // A sine of amplitude A over N samples has a magnitude of about A * N / 2, so 2 / N gives A
    // back: 0.5 over 48000 samples has magnitude 12000 and returns 0.5. The result is closest when
    // the window holds whole cycles.
    return 2.0 * std::sqrt(power) / double(end - begin);
}

// Which of the tones sounds over the whole window (at least `minAmplitude`, and `minRatio` times the
// power of the next loudest), with a timeline of the same in half-second steps: "440@0-4.5 880@4.5-9".
int tone(const Invocation& in) {
    // Measures every listed tone over the chosen window and judges that result. The half-second
    // timeline is extra information in the printed line and decides nothing.
    const Sound sound = loadWav(in.args[0]);
    std::vector<double> tones;
    const std::string list = in.options.text("tones", "440,880");
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const double f = parseNumber(list.substr(start, comma - start), "--tones");
        // A tone at or above half the sample rate cannot be told apart from a lower one: at 48000
        // samples per second the limit is 24000 Hz.
        if (f <= 0.0 || f >= sound.rate / 2.0)
            throw UsageError("--tones: " + list.substr(start, comma - start) +
                             " Hz is not below half the rate");
        tones.push_back(f);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    const double minAmplitude = in.options.number("min-amplitude", 0.02);
    const double minRatio = in.options.number("min-ratio", 10.0);
    // A negative time counts back from the end.
    const double length = sound.seconds();
    // In a file of 9 s, -2 means 7 s. Times outside the file are clamped to its ends, so -20
    // becomes 0.
    const auto at = [&](const std::string& name, double fallback) {
        const double t = in.options.number(name, fallback);
        return std::clamp(t < 0.0 ? length + t : t, 0.0, length);
    };
    const double from = at("from", 0.0), to = at("to", length);
    // Limited to the number of samples, since the result also serves as an exclusive end.
    const auto sample = [&](double t) { return std::min(sound.samples.size(), std::size_t(t * sound.rate)); };

    // The loudest tone of a stretch, or none when every tone is quieter than the least amplitude.
    struct Heard {
        // Empty for a stretch where every tone is too quiet, while the amplitudes, in the order of
        // `tones`, and the ratio are filled in all the same.
        std::optional<double> dominant;
        std::vector<double> amplitudes;
        double ratio = 0.0;
    };
    const auto hear = [&](std::size_t begin, std::size_t end) {
        Heard heard;
        for (double f : tones)
            heard.amplitudes.push_back(toneAmplitude(sound, begin, end, f));
        // Dereferenced below without a test, which holds because the parsing loop above adds at
        // least one tone or throws.
        const auto loudest = std::max_element(heard.amplitudes.begin(), heard.amplitudes.end());
        double next = 0.0;
        for (auto a = heard.amplitudes.begin(); a != heard.amplitudes.end(); ++a)
            if (a != loudest)
                next = std::max(next, *a);
        // Squares the amplitudes because the ratio is one of power: the default of 10 asks for an
        // amplitude about 3.2 times the next one. With a single tone, or complete silence in the
        // others, there is nothing to divide by and the ratio is infinite.
        heard.ratio = next > 0.0 ? (*loudest * *loudest) / (next * next) : INFINITY;
        if (*loudest >= minAmplitude)
            heard.dominant = tones[std::size_t(loudest - heard.amplitudes.begin())];
        return heard;
    };

    // Neighbouring steps with the same result are merged into runs. runTone, runSilent and
    // runStart describe the run still open, and closeRun() appends it to the text.
    std::string timeline;
    std::optional<double> runTone;
    double runStart = from;
    bool runSilent = true;
    char buffer[96];
    // Writes "-" for a silent run. runSilent is tested first because runTone is empty then.
    const auto closeRun = [&](double end) {
        std::snprintf(buffer, sizeof buffer, "%s%s@%.1f-%.1f", timeline.empty() ? "" : ",",
                      runSilent ? "-" : std::to_string(int(std::lround(*runTone))).c_str(), runStart, end);
        timeline += buffer;
    };
    constexpr double kStep = 0.5;
    // The small margin keeps rounding in t from adding a last step of practically no length.
    for (double t = from; t + 1e-9 < to; t += kStep) {
        const double end = std::min(to, t + kStep);
        const Heard heard = hear(sample(t), sample(end));
        const bool silent = !heard.dominant;
        if (t > from && (silent != runSilent || (!silent && *heard.dominant != *runTone))) {
            closeRun(t);
            runStart = t;
        }
        runSilent = silent;
        runTone = heard.dominant;
    }
    // The last run is still open after the loop. An empty window had no steps and thus no run, and
    // its timeline is printed as "none".
    if (to > from)
        closeRun(to);

    const std::size_t begin = sample(from), end = sample(to);
    // Analysed afresh over the full window rather than combined from the steps, so a tone that
    // sounds for part of it gets a smaller amplitude.
    const Heard whole = hear(begin, end);
    std::snprintf(buffer, sizeof buffer, " [%.2f,%.2f) of %.2f s", from, to, length);
    Verdict v(in.args[0] + buffer);
    for (std::size_t i = 0; i < tones.size(); ++i)
        v.measure("amplitude-" + std::to_string(int(std::lround(tones[i]))), whole.amplitudes[i]);
    // Prints 0 when no tone was loud enough; 0 cannot be a real tone, as the list refuses it.
    v.measure("dominant", whole.dominant.value_or(0.0));
    v.measure("ratio", whole.ratio);
    v.note("timeline=" + (timeline.empty() ? std::string("none") : timeline));
    // A twentieth of the rate, 2400 samples at 48000 per second.
    v.require(end - begin >= std::size_t(sound.rate / 20), "at least 0.05 s of sound in the window");
    // Without --want neither the tone nor the ratio is judged. The loudest tone is picked from
    // --tones, so the wanted one has to be in that list; the half hertz allows for small
    // differences in how the two are written.
    if (auto want = in.options.maybe("want")) {
        v.require(whole.dominant && std::abs(*whole.dominant - *want) < 0.5,
                  std::to_string(int(std::lround(*want))) + " Hz the loudest, at least " +
                      std::to_string(minAmplitude));
        v.require(whole.ratio >= minRatio, "power ratio >= " + std::to_string(minRatio));
    }
    return v.finish();
}

// One row of the command table. `images` paths come first and are loaded by main(), then `args`
// further arguments; together they must match the positional count exactly.
struct Command {
    const char* name;
    int images;
    int args;
    /// Options that take a value, and flags that do not.
    std::set<std::string> options;
    // Names without the leading dashes, as in the option set. A flag does not consume the argument
    // after it.
    std::set<std::string> flags;
    const char* usage;
    // Returns the exit status, 0 or 1; errors leave as exceptions.
    std::function<int(const Invocation&)> run;
};

const std::vector<Command>& commands() {
    // Built once, on the first call. Later calls return the same vector, so iterators from
    // separate commands() calls can be compared, as main() does.
    static const std::vector<Command> kTable{
        {"info", 1, 0, {}, {}, "info A.png", info},
        {"portrait",
         1,
         0,
         {"width", "height"},
         {},
         "portrait A.png [--width W] [--height H]",
         [](const Invocation& in) { return orientation(in, true); }},
        {"landscape",
         1,
         0,
         {"width", "height"},
         {},
         "landscape A.png [--width W] [--height H]",
         [](const Invocation& in) { return orientation(in, false); }},
        {"stereo",
         1,
         0,
         {"min-disparity", "max-disparity", "min-differing"},
         {},
         "stereo A.png [--min-disparity PX] [--max-disparity PX] [--min-differing FRACTION]",
         stereo},
        {"reticle",
         1,
         0,
         {"rgb", "tolerance", "radius", "min-area", "max-area"},
         {"mono", "absent"},
         "reticle A.png [--rgb R,G,B] [--tolerance T] [--radius PX] [--min-area N] [--max-area N] [--mono] "
         "[--absent]",
         reticle},
        {"region",
         1,
         4,
         {"min-luma", "max-luma", "min-variance", "max-variance", "min-edges", "max-edges", "edge-step",
          "rgb", "tolerance", "min-fraction", "max-fraction"},
         {},
         "region A.png X0 Y0 X1 Y1 [--min-luma L] [--max-luma L] [--min-variance V] [--max-variance V] "
         "[--min-edges F] [--max-edges F] [--edge-step S] [--rgb R,G,B --tolerance T --min-fraction F "
         "--max-fraction F]",
         region},
        {"differ",
         2,
         0,
         {"min-mean", "max-mean", "rect"},
         {},
         "differ A.png B.png [--min-mean D] [--max-mean D] [--rect X0,Y0,X1,Y1]",
         differ},
        {"find",
         1,
         4,
         {"rgb", "tolerance", "min-area"},
         {},
         "find A.png X0 Y0 X1 Y1 --rgb R,G,B [--tolerance T] [--min-area N]",
         find},
        {"bright",
         1,
         4,
         {"min-luma", "min-count", "min-width", "max-width", "min-height", "max-height", "min-aspect",
          "max-aspect"},
         {},
         "bright A.png X0 Y0 X1 Y1 [--min-luma L] [--min-count N] [--min-width PX] [--max-width PX] "
         "[--min-height PX] [--max-height PX] [--min-aspect A] [--max-aspect A]",
         bright},
        {"tone",
         0,
         1,
         {"from", "to", "tones", "want", "min-ratio", "min-amplitude"},
         {},
         "tone A.wav [--from S] [--to S] [--tones HZ,HZ...] [--want HZ] [--min-ratio R] [--min-amplitude A]",
         tone},
    };
    return kTable;
}

// The caller picks the stream: standard output when help was asked for, standard error when
// something was wrong.
void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: shot-check COMMAND ...\n");
    for (const Command& c : commands())
        std::fprintf(to, "  shot-check %s\n", c.usage);
    std::fprintf(to, "Coordinates are pixels or percentages (\"25%%\"). Exit 0 pass, 1 fail, 2 error.\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> argsIn(argv + 1, argv + argc);
    // Calling without arguments is an error with status 2, while asking for help is a success with
    // status 0.
    if (argsIn.empty() || argsIn[0] == "--help" || argsIn[0] == "-h") {
        printUsage(argsIn.empty() ? stderr : stdout);
        return argsIn.empty() ? 2 : 0;
    }
    // An unknown command is reported inside the try block, so that it takes the same way out as
    // other usage errors. Until that test the iterator must not be dereferenced.
    const auto command = std::find_if(commands().begin(), commands().end(),
                                      [&](const Command& c) { return argsIn[0] == c.name; });
    try {
        if (command == commands().end())
            throw UsageError("unknown command '" + argsIn[0] + "'");
        std::vector<std::string> positional;
        std::map<std::string, std::string> options;
        for (std::size_t i = 1; i < argsIn.size(); ++i) {
            const std::string& a = argsIn[i];
            // Two dashes make an option, so a positional such as "-5" stays an argument.
            if (a.rfind("--", 0) == 0) {
                const std::string name = a.substr(2);
                if (command->flags.contains(name)) {
                    // The value is a placeholder, as the commands ask for flags with has().
                    options[name] = "1";
                    continue;
                }
                if (!command->options.contains(name))
                    throw UsageError("unknown option " + a);
                if (i + 1 >= argsIn.size())
                    throw UsageError("option " + a + " needs a value");
                // Takes the next argument whatever it looks like, so "--from -2" works. A repeated
                // option keeps its last value.
                options[name] = argsIn[++i];
            } else {
                positional.push_back(a);
            }
        }
        // Checked before any file is opened. The commands index images and args without further
        // tests and rely on this count.
        if (positional.size() != std::size_t(command->images + command->args))
            throw UsageError("wrong number of arguments");
        Invocation in{{}, {}, {}, Options(std::move(options))};
        // Files and images are filled in step, which keeps their indices equal.
        for (int i = 0; i < command->images; ++i) {
            in.files.push_back(positional[i]);
            in.images.push_back(load(positional[i]));
        }
        in.args.assign(positional.begin() + command->images, positional.end());
        return command->run(in);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "shot-check: %s\n", e.what());
        // With a known command its own usage line is enough; for an unknown one the whole list is
        // shown.
        if (command == commands().end())
            printUsage(stderr);
        else
            std::fprintf(stderr, "usage: shot-check %s\n", command->usage);
        return 2;
    } catch (const std::exception& e) {
        // Covers unreadable files and unsupported formats. Status 2 keeps them apart from a check
        // that ran and failed.
        std::fprintf(stderr, "shot-check: %s\n", e.what());
        return 2;
    }
}
