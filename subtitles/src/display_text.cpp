/*
 * Turns the raw lines of one cue, markup included, into display lines made of styled runs, plus a
 * placement at the top or bottom. interpretForDisplay drives an Interpreter through one pass: it
 * reads the lines, lets WebVTT cue settings override the placement, then trims and hands out the
 * result. While reading, a current style is kept and stamped on text as it is appended; tags save
 * and restore it, and control codes change it in place. Which markup counts depends on the format,
 * recognised by the address of its shared constant. Markup that cannot be read is either shown as
 * text or dropped, and never raises an error here.
 */
#include "subtitles/display_text.hpp"

#include "subtitles/text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include <fast_float/fast_float.h>

namespace subtitles {

namespace {

struct Style {
    bool italic = false;
    bool bold = false;
    std::optional<std::uint32_t> colour;
};

// The cast is needed because bytes of multi-byte UTF-8 characters are negative where char is
// signed, and std::tolower is undefined for such values.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowered(text.substr(0, prefix.size())) == prefix;
}

// The digits must fill the whole text: from_chars stops at the first character it cannot use, so
// the end is compared as well. "12g" and "0x12" are refused, and so is a value beyond 32 bits.
std::optional<std::uint32_t> hexValue(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 20> kNamedColours{{
    {"white", 0xFFFFFF},  {"black", 0x000000},  {"red", 0xFF0000},    {"green", 0x008000},
    {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF},   {"aqua", 0x00FFFF},
    {"magenta", 0xFF00FF}, {"fuchsia", 0xFF00FF}, {"lime", 0x00FF00}, {"gray", 0x808080},
    {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000}, {"olive", 0x808000},
    {"navy", 0x000080},   {"purple", 0x800080}, {"teal", 0x008080},   {"orange", 0xFFA500},
}};

std::optional<std::uint32_t> namedColour(std::string_view name) {
    const std::string key = lowered(name);
    for (const auto& [colourName, value] : kNamedColours) {
        if (colourName == key) {
            return value;
        }
    }
    return std::nullopt;
}

// A colour as HTML, WebVTT and TTML write it: a name, #rgb, #rrggbb, #rrggbbaa, rgb() or rgba().
std::optional<std::uint32_t> parseColour(std::string_view text) {
    text = trimWhiteSpace(text);
    // Six hex digits count as a colour even without "#", as in "ff0000". Six-letter names such as
    // "yellow" hold other letters and go on to the name table.
    if (text.starts_with('#') || (text.size() == 6 && hexValue(text))) {
        const std::string_view digits = text.starts_with('#') ? text.substr(1) : text;
        const std::optional<std::uint32_t> value = hexValue(digits);
        if (!value) {
            return std::nullopt;
        }
        if (digits.size() == 3) {
            // Each digit is doubled by the factor 0x11: "#f80" gives F, 8 and 0, which become FF,
            // 88 and 00, so 0xFF8800.
            const std::uint32_t r = (*value >> 8) & 0xF, g = (*value >> 4) & 0xF, b = *value & 0xF;
            return (r * 0x11) << 16 | (g * 0x11) << 8 | (b * 0x11);
        }
        if (digits.size() == 6) {
            return value;
        }
        if (digits.size() == 8) {
            // Alpha is the last byte in this form, so the shift drops it: "#11223380" becomes
            // 0x112233.
            return *value >> 8;
        }
        return std::nullopt;
    }
    // The prefix also covers "rgba(". Just three components are read and whatever follows the
    // third is ignored, so "rgba(255, 0, 0, 0.5)" gives 0xFF0000.
    if (startsWithIgnoringCase(text, "rgb")) {
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
            return std::nullopt;
        }
        std::string_view rest = text.substr(open + 1, close - open - 1);
        std::uint32_t rgb = 0;
        for (int i = 0; i < 3; ++i) {
            rest = trimWhiteSpace(rest);
            unsigned component = 0;
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), component);
            // A minus sign already fails in from_chars, because the target is unsigned; the bound
            // keeps a component from spilling into its neighbour's byte.
            if (error != std::errc{} || component > 255) {
                return std::nullopt;
            }
            rgb = rgb << 8 | component;
            rest = rest.substr(static_cast<std::size_t>(end - rest.data()));
            rest = trimWhiteSpace(rest);
            if (i < 2) {
                if (!rest.starts_with(',')) {
                    return std::nullopt;
                }
                rest.remove_prefix(1);
            }
        }
        return rgb;
    }
    return namedColour(text);
}

// SubStation's &HBBGGRR& (an alpha byte may lead) and MicroDVD's $BBGGRR: blue first.
std::optional<std::uint32_t> parseBgrColour(std::string_view text) {
    while (!text.empty() && (text.front() == '&' || text.front() == 'H' || text.front() == 'h' ||
                             text.front() == '$')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '&') {
        text.remove_suffix(1);
    }
    const std::optional<std::uint32_t> bgr = hexValue(text);
    if (!bgr) {
        return std::nullopt;
    }
    // Swaps the outer bytes and keeps the middle one: "&H0000FF&" reads as 0x0000FF and returns
    // 0xFF0000, red. The masks discard a leading alpha byte.
    return (*bgr & 0xFF) << 16 | (*bgr & 0xFF00) | ((*bgr >> 16) & 0xFF);
}

// Expects a valid code point, which readEntity ensures by replacing others with U+FFFD. U+00A0,
// for example, takes the two-byte form C2 A0.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr std::array<std::pair<std::string_view, char32_t>, 9> kEntities{{
    {"amp", U'&'},
    {"lt", U'<'},
    {"gt", U'>'},
    {"quot", U'"'},
    {"apos", U'\''},
    {"nbsp", 0xA0},
    {"lrm", 0x200E},
    {"rlm", 0x200F},
    {"hellip", 0x2026},
}};

// The character a reference at the start of `text` ("&...;") stands for, and its length.
std::optional<std::pair<char32_t, std::size_t>> readEntity(std::string_view text) {
    const std::size_t semicolon = text.find(';');
    // The upper limit keeps a plain "&" from pairing with a semicolon far along the line; the
    // lower one refuses "&;", so `body` has at least one character below.
    if (semicolon == std::string_view::npos || semicolon > 10 || semicolon < 2) {
        return std::nullopt;
    }
    const std::string_view body = text.substr(1, semicolon - 1);
    if (body.front() == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const std::string_view digits = body.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        // Zero, surrogates and values past U+10FFFF are not characters that may be encoded. The
        // reference is still consumed, and U+FFFD is shown in its place.
        const bool valid = value != 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        return std::pair{valid ? char32_t{value} : char32_t{0xFFFD}, semicolon + 1};
    }
    for (const auto& [name, character] : kEntities) {
        // Names are compared with their letter case, so "&AMP;" is not decoded and stays visible
        // as written.
        if (name == body) {
            return std::pair{character, semicolon + 1};
        }
    }
    return std::nullopt;
}

// The value of attribute `name` (prefix ignored, letter case ignored) in a tag's text.
std::optional<std::string_view> attributeValue(std::string_view tag, std::string_view name) {
    // The search runs on a lowered copy of equal length, so positions found there also fit `tag`,
    // and the returned view keeps the original letter case. `name` must be lower case.
    const std::string lower = lowered(tag);
    std::size_t at = 0;
    while ((at = lower.find(name, at)) != std::string::npos) {
        // The name has to follow white space or a prefix colon: "color" is found in " tts:color="
        // but not inside "backgroundColor=". The separator before the first attribute must
        // therefore still be part of `tag`.
        const bool startsName = at > 0 && (lower[at - 1] == ' ' || lower[at - 1] == ':' ||
                                           lower[at - 1] == '\t' || lower[at - 1] == '\n');
        std::size_t after = at + name.size();
        while (after < tag.size() && tag[after] == ' ') {
            ++after;
        }
        if (!startsName || after >= tag.size() || tag[after] != '=') {
            at += name.size();
            continue;
        }
        ++after;
        while (after < tag.size() && tag[after] == ' ') {
            ++after;
        }
        if (after < tag.size() && (tag[after] == '"' || tag[after] == '\'')) {
            const char quote = tag[after];
            const std::size_t close = tag.find(quote, after + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            return tag.substr(after + 1, close - after - 1);
        }
        std::size_t end = after;
        while (end < tag.size() && tag[end] != ' ' && tag[end] != '>' && tag[end] != '/') {
            ++end;
        }
        return tag.substr(after, end - after);
    }
    return std::nullopt;
}

// `before` is the style in force just before the tag opened, so closing the tag also undoes
// whatever was changed inside it.
struct OpenTag {
    std::string name;
    Style before;
};

// Reads one cue and is then spent: run() fills the result and finish() moves its lines out.
// Between the two, the result holds at least one line, and appendText relies on that when it takes
// the last one. Positions passed to readTag and readBraces index the whole line, and both return
// the index at which reading goes on.
class Interpreter {
public:
    explicit Interpreter(const SubtitlesFormat& format) : m_format(format) {}

    void run(const SubtitleItem& cue) {
        // Gives appendText a line to write to. If the cue has no text, finish() drops it again.
        m_result.lines.emplace_back();
        for (std::size_t i = 0; i < cue.lines.size(); ++i) {
            if (i > 0) {
                breakLine();
            }
            readLine(cue.lines[i]);
            if (&m_format == &SubtitlesFormat::kMicroDvd) {
                // MicroDVD's lower-case codes and a leading "/" hold for their own line only.
                m_style = m_cueStyle;
            }
        }
    }

    DisplayText finish() {
        DisplayText out;
        out.placement = m_result.placement;
        for (DisplayLine& line : m_result.lines) {
            trimLine(line);
            // Lines left without runs are not shown, so two breaks in a row do not produce an
            // empty display line.
            if (!line.runs.empty()) {
                out.lines.push_back(std::move(line));
            }
        }
        return out;
    }

    void place(Placement placement) { m_result.placement = placement; }

private:
    bool isSubStation() const { return &m_format == &SubtitlesFormat::kSubStationAlpha; }
    // YouTube's XML does not count here, so its backslash codes and line feeds are treated as in
    // the plain text formats.
    bool isXml() const { return &m_format == &SubtitlesFormat::kTtml; }

    void readLine(std::string_view text) {
        std::size_t at = 0;
        if (&m_format == &SubtitlesFormat::kMicroDvd && text.starts_with('/')) {
            m_style.italic = true;
            at = 1;
        }
        while (at < text.size()) {
            const char c = text[at];
            if (c == '<') {
                at = readTag(text, at);
            } else if (c == '{') {
                at = readBraces(text, at);
            } else if (c == '\\' && at + 1 < text.size() && !isXml()) {
                const char code = text[at + 1];
                // "\N" breaks the line in every format but TTML, "\n" only in SubStation. In other
                // formats a path such as "C:\new" keeps its backslash, and reading goes on with
                // the letter after it.
                if (code == 'N' || (code == 'n' && isSubStation())) {
                    breakLine();
                    at += 2;
                } else if (code == 'h' && isSubStation()) {
                    appendText("\u00A0");
                    at += 2;
                } else {
                    appendText("\\");
                    ++at;
                }
            } else if (c == '[' && startsWithIgnoringCase(text.substr(at), "[br]")) {
                breakLine();
                at += 4;
            } else if (c == '&') {
                if (const auto entity = readEntity(text.substr(at))) {
                    std::string utf8;
                    appendUtf8(utf8, entity->first);
                    // The decoded character goes straight to the output and is not read again, so
                    // "&lt;i&gt;" shows as "<i>" and does not turn italic on.
                    appendText(utf8);
                    at += entity->second;
                } else {
                    appendText("&");
                    ++at;
                }
            } else if ((c == '\n' || c == '\r' || c == '\t') && isXml()) {
                // In TTML a line feed in the source is only layout; the line is broken by a br
                // element. The spaces this leaves side by side in one run are folded by trimLine.
                appendText(" ");
                ++at;
            } else if (c == '\n') {
                breakLine();
                ++at;
            } else {
                // Starting one past `at` takes at least one character, so a "[" that opens no
                // "[br]" or a backslash at the end of the line cannot stall the loop. A character
                // given its own branch above must also be in this stop list, or plain text would
                // run over it.
                std::size_t end = at + 1;
                while (end < text.size() && text[end] != '<' && text[end] != '{' && text[end] != '\\' &&
                       text[end] != '[' && text[end] != '&' && text[end] != '\n' && text[end] != '\r' &&
                       text[end] != '\t') {
                    ++end;
                }
                appendText(text.substr(at, end - at));
                at = end;
            }
        }
    }

    // A tag "<...>": styles, a break, or dropped. Text that only looks like one ("a < b") stays.
    std::size_t readTag(std::string_view text, std::size_t at) {
        const std::string_view rest = text.substr(at);
        // The content of a CDATA section is text by definition, so it is appended without looking
        // for tags or references. An unterminated one falls through and shows its "<".
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = rest.find("]]>");
            if (end != std::string_view::npos) {
                appendText(rest.substr(9, end - 9));
                return at + end + 3;
            }
        }
        if (rest.starts_with("<!--")) {
            const std::size_t end = rest.find("-->");
            // An unterminated comment hides the rest of the line.
            return end == std::string_view::npos ? text.size() : at + end + 3;
        }
        const std::size_t close = rest.find('>');
        // A tag opens with a name, a slash, or (WebVTT's inline timestamps) digits, colons and dots only.
        const auto isTimestamp = [&] {
            const std::string_view inside = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
            return !inside.empty() && std::isdigit(static_cast<unsigned char>(inside.front())) &&
                   inside.find_first_not_of("0123456789:.") == std::string_view::npos;
        };
        const bool tagLike = rest.size() > 1 && (std::isalpha(static_cast<unsigned char>(rest[1])) ||
                                                 rest[1] == '/' || rest[1] == '?' || isTimestamp());
        // Only the "<" is emitted and passed over; what follows is read normally, so "<3 <i>x</i>"
        // still gets its italic part.
        if (close == std::string_view::npos || !tagLike) {
            appendText("<");
            return at + 1;
        }
        const std::string_view tag = rest.substr(1, close - 1);
        const bool closing = tag.starts_with('/');
        std::string_view nameText = closing ? tag.substr(1) : tag;
        std::size_t nameEnd = 0;
        // The scan stops at a dot, so "c.yellow" yields the name "c" and leaves ".yellow" for
        // openTag. A prefix is cut off below, which makes "tt:span" and "span" alike.
        while (nameEnd < nameText.size() && (std::isalnum(static_cast<unsigned char>(nameText[nameEnd])) ||
                                             nameText[nameEnd] == ':' || nameText[nameEnd] == '_' ||
                                             nameText[nameEnd] == '-')) {
            ++nameEnd;
        }
        std::string name = lowered(nameText.substr(0, nameEnd));
        if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
            name.erase(0, colon + 1);
        }
        const bool selfClosing = tag.ends_with('/');
        // Tested ahead of the closing case, so "</br>" breaks the line as well.
        if (name == "br") {
            breakLine();
        } else if (closing) {
            closeTag(name);
        } else if (!name.empty() && !selfClosing && name != "rt") {
            openTag(name, nameText.substr(nameEnd));
        } else if (name == "rt" && !selfClosing) {
            // Ruby annotations are not shown: skip to the end of the annotation.
            const std::size_t end = text.find("</rt>", at + close + 1);
            return end == std::string_view::npos ? text.size() : end + 5;
        }
        return at + close + 1;
    }

    // Tags without a style of their own are recorded too, so that their closing tag finds its own
    // entry and not an outer one of the same name. The style must be saved before it is changed.
    // Entries outlive the cue line, so a tag may close on a later one.
    void openTag(const std::string& name, std::string_view attributes) {
        m_open.push_back({name, m_style});
        if (name == "i" || name == "em") {
            m_style.italic = true;
        } else if (name == "b" || name == "strong") {
            m_style.bold = true;
        } else if (name == "font") {
            if (const auto colour = attributeValue(attributes, "color")) {
                // A colour that does not read leaves the surrounding colour in force.
                if (const auto value = parseColour(*colour)) {
                    m_style.colour = value;
                }
            }
        } else if (name == "c") {
            // WebVTT classes follow the name: <c.yellow.bg_black>.
            std::string_view classes = attributes;
            const std::size_t space = classes.find(' ');
            classes = classes.substr(0, space);
            // For ".yellow.bg_black" the first pass takes "yellow" and leaves ".bg_black"; the
            // second finds no such colour and changes nothing. With several colour classes the
            // last one wins.
            while (classes.starts_with('.')) {
                classes.remove_prefix(1);
                const std::size_t next = classes.find('.');
                const std::string_view one = classes.substr(0, next);
                // The colour table is wider than WebVTT's set of text colour classes, hence the
                // second test: "green" is in the table but is not applied here. The names must
                // also be in lower case.
                if (const auto value = namedColour(one);
                    value && (one == "white" || one == "lime" || one == "cyan" || one == "red" ||
                              one == "yellow" || one == "magenta" || one == "blue" || one == "black")) {
                    m_style.colour = value;
                }
                classes = next == std::string_view::npos ? std::string_view{} : classes.substr(next);
            }
        } else if (name == "span" || name == "p" || name == "div") {
            if (const auto style = attributeValue(attributes, "fontstyle")) {
                // An attribute that is present decides both ways, so "normal" inside an italic
                // parent turns italic off; an absent one leaves the inherited style alone.
                m_style.italic = lowered(*style) == "italic" || lowered(*style) == "oblique";
            }
            if (const auto weight = attributeValue(attributes, "fontweight")) {
                m_style.bold = lowered(*weight) == "bold";
            }
            if (const auto colour = attributeValue(attributes, "color")) {
                if (const auto value = parseColour(*colour)) {
                    m_style.colour = value;
                }
            }
        }
    }

    // Looks from the innermost tag outwards and drops the match together with all that was opened
    // inside it. In "<b><i>x</b>y</i>" the "</b>" restores the plain style, so y is plain, and the
    // late "</i>" finds no entry and is ignored.
    void closeTag(const std::string& name) {
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (it->name == name) {
                m_style = it->before;
                // The base of a reverse iterator points one element further on, so it is advanced
                // first to make the erased range begin at the match itself.
                m_open.erase(std::next(it).base(), m_open.end());
                return;
            }
        }
    }

    // "{\...}" override codes of SubStation (found in SubRip files too), MicroDVD's "{x:...}"
    // control codes; other braces are text.
    std::size_t readBraces(std::string_view text, std::size_t at) {
        const std::size_t close = text.find('}', at);
        if (close == std::string_view::npos) {
            appendText("{");
            return at + 1;
        }
        const std::string_view inside = text.substr(at + 1, close - at - 1);
        if (inside.starts_with('\\')) {
            readOverrides(inside);
            return close + 1;
        }
        if (&m_format == &SubtitlesFormat::kMicroDvd && inside.size() >= 2 && inside[1] == ':' &&
            std::isalpha(static_cast<unsigned char>(inside[0]))) {
            readControlCode(inside);
            return close + 1;
        }
        // Only the brace is emitted here; the text inside goes back through readLine, so tags
        // within it still work.
        appendText("{");
        return at + 1;
    }

    void readOverrides(std::string_view codes) {
        std::size_t at = 0;
        while ((at = codes.find('\\', at)) != std::string_view::npos) {
            std::size_t end = codes.find('\\', at + 1);
            // A code's argument in parentheses may hold backslashes of its own.
            const std::size_t paren = codes.find('(', at);
            // In "\t(0,500,\1c&HFF&)\i1" the next backslash lies inside the parentheses. The end
            // is moved to the first one after ")", so the whole "t(...)" is one code and the
            // colour in it is not applied to the text, while "i1" is read next.
            if (paren != std::string_view::npos && (end == std::string_view::npos || paren < end)) {
                const std::size_t closeParen = codes.find(')', paren);
                end = closeParen == std::string_view::npos ? std::string_view::npos
                                                           : codes.find('\\', closeParen);
            }
            const std::string_view code = codes.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
            readOverride(trimWhiteSpace(code));
            if (end == std::string_view::npos) {
                break;
            }
            at = end;
        }
    }

    // Codes that match no branch are ignored. The digit tests keep longer names apart from the
    // short ones: "alpha" is not taken for "a", nor "bord2" for "b".
    void readOverride(std::string_view code) {
        if (code.starts_with("an") && code.size() == 3 && std::isdigit(static_cast<unsigned char>(code[2]))) {
            // The digits follow the numeric keypad, so 7 to 9 are the top row. The middle row, 4
            // to 6, has no placement of its own and goes to the bottom.
            place(code[2] >= '7' ? Placement::Top : Placement::Bottom);
        } else if (code.starts_with('a') && code.size() >= 2 && std::isdigit(static_cast<unsigned char>(code[1]))) {
            int value = 0;
            std::from_chars(code.data() + 1, code.data() + code.size(), value);
            // This older numbering has its top row at 5 to 7, so "a6" is top, while "a2" and "a10"
            // both give bottom.
            place(value >= 5 && value <= 7 ? Placement::Top : Placement::Bottom);
        } else if (code == "i1" || code == "i") {
            m_style.italic = true;
        } else if (code == "i0") {
            m_style.italic = false;
        } else if (code.starts_with('b') && code.size() >= 2 && std::isdigit(static_cast<unsigned char>(code[1]))) {
            int weight = 0;
            std::from_chars(code.data() + 1, code.data() + code.size(), weight);
            // The number is either a switch or a font weight: 0 and 400 turn bold off, 1 and 700
            // turn it on.
            m_style.bold = weight == 1 || weight >= 600;
        } else if (code.starts_with("1c&") || code.starts_with("c&")) {
            if (const auto colour = parseBgrColour(code.substr(code.find('&')))) {
                m_style.colour = colour;
            }
        } else if (code == "r") {
            // Resets the style but not the open tags, so a tag closed later still brings back the
            // style saved when it opened.
            m_style = Style{};
        }
    }

    // An upper-case letter writes to the cue style as well as the current one, so it takes effect
    // at once and survives the reset that run() makes after the line. A lower-case letter changes
    // only the current style. These codes can switch italic and bold on but not off, and other
    // letters are dropped silently. readBraces has checked that the letter and colon are there.
    void readControlCode(std::string_view code) {
        const char kind = code[0];
        const std::string value = lowered(code.substr(2));
        Style& target = std::isupper(static_cast<unsigned char>(kind)) ? m_cueStyle : m_style;
        if (kind == 'y' || kind == 'Y') {
            if (value.find('i') != std::string::npos) {
                target.italic = true;
                m_style.italic = true;
            }
            if (value.find('b') != std::string::npos) {
                target.bold = true;
                m_style.bold = true;
            }
        } else if (kind == 'c' || kind == 'C') {
            if (const auto colour = parseBgrColour(value)) {
                target.colour = colour;
                m_style.colour = colour;
            }
        }
    }

    void appendText(std::string_view text) {
        if (text.empty()) {
            return;
        }
        std::vector<StyledRun>& runs = m_result.lines.back().runs;
        // Text in an unchanged style joins the previous run, so "a&amp;b", appended in three
        // pieces, becomes one run. A new run therefore starts only where the style differs or a
        // line begins.
        if (!runs.empty() && runs.back().italic == m_style.italic && runs.back().bold == m_style.bold &&
            runs.back().colour == m_style.colour) {
            runs.back().text += text;
            return;
        }
        runs.push_back({std::string(text), m_style.italic, m_style.bold, m_style.colour});
    }

    void breakLine() { m_result.lines.emplace_back(); }

    // White space at a line's ends is no part of what is shown, nor are runs it leaves empty;
    // inside a line, runs of spaces from removed tags fold to one.
    static void trimLine(DisplayLine& line) {
        for (StyledRun& run : line.runs) {
            std::string folded;
            folded.reserve(run.text.size());
            for (const char c : run.text) {
                // Folding works within one run; a space on either side of a style change is kept.
                // No-break spaces are not folded.
                if (c == ' ' && !folded.empty() && folded.back() == ' ') {
                    continue;
                }
                folded.push_back(c);
            }
            run.text = std::move(folded);
        }
        // White space at the edge may span several runs, so runs that become empty are removed
        // until one with text remains. No-break spaces count as white space here, so a "\h" at the
        // edge disappears too.
        while (!line.runs.empty()) {
            std::string& first = line.runs.front().text;
            first = std::string(trimWhiteSpaceStart(first));
            if (!first.empty()) {
                break;
            }
            line.runs.erase(line.runs.begin());
        }
        while (!line.runs.empty()) {
            std::string& last = line.runs.back().text;
            last = std::string(trimWhiteSpaceEnd(last));
            if (!last.empty()) {
                break;
            }
            line.runs.pop_back();
        }
        std::erase_if(line.runs, [](const StyledRun& run) { return run.text.empty(); });
    }

    // Held by reference and compared by address, so callers must pass the shared constant itself;
    // a copy would match no format.
    const SubtitlesFormat& m_format;
    DisplayText m_result;
    Style m_style;
    // The style MicroDVD lines start from; only upper-case control codes change it.
    Style m_cueStyle;
    std::vector<OpenTag> m_open;
};

// WebVTT's "line:" setting: a line number from the top (0 and up) or a percentage of the height.
std::optional<Placement> placementOfSettings(std::string_view settings) {
    std::size_t at = 0;
    while (at < settings.size()) {
        while (at < settings.size() && (settings[at] == ' ' || settings[at] == '\t')) {
            ++at;
        }
        std::size_t end = at;
        while (end < settings.size() && settings[end] != ' ' && settings[end] != '\t') {
            ++end;
        }
        const std::string_view setting = settings.substr(at, end - at);
        at = end;
        if (!setting.starts_with("line:")) {
            continue;
        }
        std::string_view value = setting.substr(5);
        // An alignment may follow a comma: "line:90%,end" is reduced to "90%".
        value = value.substr(0, value.find(','));
        const bool percent = value.ends_with('%');
        if (percent) {
            value.remove_suffix(1);
        }
        double number = 0;
        // The browser's C++ library has no floating-point from_chars.
        const auto [ptr, error] = fast_float::from_chars(value.data(), value.data() + value.size(), number);
        // The number must fill the whole value. For "line:auto" the result is none, which leaves
        // the placement found in the cue's own text.
        if (value.empty() || error != std::errc{} || ptr != value.data() + value.size()) {
            return std::nullopt;
        }
        if (percent) {
            // Below half the height counts as top, so 10% is top while 50% and 90% are bottom.
            return number < 50 ? Placement::Top : Placement::Bottom;
        }
        // Negative line numbers count from the bottom edge, so -1 is the last line; 0 is the first
        // line at the top.
        return number >= 0 ? Placement::Top : Placement::Bottom;
    }
    return std::nullopt;
}

} // namespace

std::string DisplayLine::text() const {
    std::string out;
    for (const StyledRun& run : runs) {
        out += run.text;
    }
    return out;
}

DisplayText interpretForDisplay(const SubtitleItem& cue, const SubtitlesFormat& format,
                                std::string_view cueSettings) {
    Interpreter interpreter(format);
    interpreter.run(cue);
    if (&format == &SubtitlesFormat::kWebVtt) {
        // Applied after run(), so a readable line setting wins over an alignment code in the text,
        // and before finish(), which copies the placement out.
        if (const std::optional<Placement> placement = placementOfSettings(cueSettings)) {
            interpreter.place(*placement);
        }
    }
    return interpreter.finish();
}

} // namespace subtitles
