/*
 * Builds subtitle files of a chosen number of cues, one function per format, from fixed sentences
 * and a fixed rhythm of times. Nothing is random, so the same count gives the same bytes on each
 * run. Each function writes any header its format needs, then loops over the cue index, which
 * alone decides the start time and the text variant. Index 0 is divisible by both 3 and 5, so even
 * a single cue is italic with a second line, except in the YouTube writer, which uses neither.
 */
#include "subtitle_files.hpp"

#include <cstdio>

namespace subtitles::bench {

namespace {

// Milliseconds. A cue starts every 2.5 s and lasts 2 s, so neighbours never overlap: cue 1 runs
// from 2,500 to 4,500 and cue 2 starts at 5,000.
constexpr long long kSpacing = 2'500, kLength = 2'000;

// hh:mm:ss then `separator` and milliseconds in `fractionDigits` digits (2 or 3).
void appendClock(std::string& out, long long ms, char separator, int fractionDigits) {
    char buffer[40];
    // Two digits are cut, not rounded: 4,519 ms gives 519 / 10 = 51.
    const long long fraction = fractionDigits == 3 ? ms % 1000 : ms % 1000 / 10;
    // The star takes its width from fractionDigits, so 5 becomes 005 or 05. Two digits are only a
    // minimum for the hours: they grow to three from index 144,000 on, at 100 hours.
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld%c%0*lld", ms / 3'600'000, ms / 60'000 % 60,
                  ms / 1000 % 60, separator, fractionDigits, fraction);
    out += buffer;
}

const char* firstLine(int i) {
    return i % 5 == 0 ? "<i>The projector hums in the dark.</i>" : "Somebody whispers in row seven.";
}

constexpr const char* kSecondLine = "- And the second line answers.";

} // namespace

std::string makeSubRip(int cues) {
    std::string out;
    // A rough guess at the bytes per cue; a wrong one costs only memory or a reallocation, never
    // correctness.
    out.reserve(static_cast<std::size_t>(cues) * 90);
    for (int i = 0; i < cues; ++i) {
        const long long start = i * kSpacing;
        out += std::to_string(i + 1);
        out += "\r\n";
        appendClock(out, start, ',', 3);
        out += " --> ";
        appendClock(out, start + kLength, ',', 3);
        out += "\r\n";
        out += firstLine(i);
        out += "\r\n";
        if (i % 3 == 0) {
            out += kSecondLine;
            out += "\r\n";
        }
        // The blank line ends the cue, so it follows whether or not there was a second line.
        out += "\r\n";
    }
    return out;
}

std::string makeWebVtt(int cues) {
    std::string out = "WEBVTT\n\n";
    out.reserve(static_cast<std::size_t>(cues) * 90);
    for (int i = 0; i < cues; ++i) {
        const long long start = i * kSpacing;
        out += std::to_string(i + 1);
        out += '\n';
        appendClock(out, start, '.', 3);
        out += " --> ";
        appendClock(out, start + kLength, '.', 3);
        out += '\n';
        out += firstLine(i);
        out += '\n';
        if (i % 3 == 0) {
            out += kSecondLine;
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

std::string makeSubStationAlpha(int cues) {
    std::string out =
        "[Script Info]\nTitle: Matinee benchmark\nScriptType: v4.00\n\n"
        "[V4 Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
        "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, "
        "AlphaLevel, Encoding\nStyle: Default,Arial,20,16777215,65535,65535,-2147483640,-1,0,1,3,0,2,"
        "30,30,30,0,0\n\n[Events]\n"
        "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
    out.reserve(static_cast<std::size_t>(cues) * 110);
    for (int i = 0; i < cues; ++i) {
        // The first cue starts at 0:00:00.01, one step of the hundredths this format writes.
        const long long start = i * kSpacing + 10;
        char buffer[64];
        // Unlike appendClock, this writes the hours without padding. It returns a copy, so the
        // shared buffer can be overwritten by the next call.
        auto clock = [&](long long ms) {
            std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%02lld", ms / 3'600'000,
                          ms / 60'000 % 60, ms / 1000 % 60, ms % 1000 / 10);
            return std::string(buffer);
        };
        out += "Dialogue: Marked=0,";
        out += clock(start);
        out += ',';
        out += clock(start + kLength);
        // Fills the columns of the Format line after End: style, an empty name, three margins and
        // an empty effect. Text comes last, so the two lists must change together.
        out += ",Default,,0000,0000,0000,,";
        out += i % 5 == 0 ? "{\\i1}The projector hums in the dark.{\\i0}" : "Somebody whispers in row seven.";
        if (i % 3 == 0) {
            out += "\\N";
            out += kSecondLine;
        }
        out += '\n';
    }
    return out;
}

std::string makeSubViewer(int cues) {
    std::string out =
        "[INFORMATION]\n[TITLE]Matinee benchmark\n[AUTHOR]\n[SOURCE]\n[PRG]\n[FILEPATH]\n[DELAY]0\n"
        "[CD TRACK]0\n[COMMENT]\n[END INFORMATION]\n[SUBTITLE]\n[COLF]&HFFFFFF,[STYLE]no,[SIZE]18,"
        "[FONT]Arial\n";
    out.reserve(static_cast<std::size_t>(cues) * 80);
    for (int i = 0; i < cues; ++i) {
        const long long start = i * kSpacing + 10;
        appendClock(out, start, '.', 2);
        out += ',';
        appendClock(out, start + kLength, '.', 2);
        out += '\n';
        out += firstLine(i);
        if (i % 3 == 0) {
            // Both lines of a cue share one physical line here, because the blank line after it
            // separates the cues.
            out += "[br]";
            out += kSecondLine;
        }
        out += "\n\n";
    }
    return out;
}

std::string makeMicroDvd(int cues) {
    std::string out = "{1}{1}25\n";
    out.reserve(static_cast<std::size_t>(cues) * 60);
    for (int i = 0; i < cues; ++i) {
        // Multiplying before dividing keeps the half seconds: index 1 gives 62,500 / 1,000 = 62,
        // plus 10 is frame 72, and index 2 gives 135. Starts are thus 62 or 63 frames apart, while
        // a cue lasts 50.
        const long long startFrame = i * kSpacing * 25 / 1000 + 10;
        out += '{';
        out += std::to_string(startFrame);
        out += "}{";
        out += std::to_string(startFrame + kLength * 25 / 1000);
        out += '}';
        out += i % 5 == 0 ? "{y:i}The projector hums in the dark." : "Somebody whispers in row seven.";
        if (i % 3 == 0) {
            out += '|';
            out += kSecondLine;
        }
        out += '\n';
    }
    return out;
}

std::string makeTtml(int cues) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<tt xmlns=\"http://www.w3.org/ns/ttml\" xml:lang=\"en\"><body><div>\n";
    out.reserve(static_cast<std::size_t>(cues) * 110);
    for (int i = 0; i < cues; ++i) {
        const long long start = i * kSpacing;
        out += "<p begin=\"";
        appendClock(out, start, '.', 3);
        out += "\" end=\"";
        appendClock(out, start + kLength, '.', 3);
        out += "\">";
        // The root declares only the default namespace, so the span has to declare the tts prefix
        // itself or the XML would not be namespace-correct.
        out += i % 5 == 0
                   ? "<span tts:fontStyle=\"italic\" xmlns:tts=\"http://www.w3.org/ns/ttml#styling\">The "
                     "projector hums in the dark.</span>"
                   : "Somebody whispers in row seven.";
        if (i % 3 == 0) {
            out += "<br/>";
            out += kSecondLine;
        }
        out += "</p>\n";
    }
    out += "</div></body></tt>\n";
    return out;
}

std::string makeYoutubeXml(int cues) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><transcript>\n";
    out.reserve(static_cast<std::size_t>(cues) * 80);
    for (int i = 0; i < cues; ++i) {
        char buffer[64];
        // Seconds with a duration in place of an end time: index 1 gives start 2.50 and dur 2.00.
        // Dividing by 1000.0 keeps the fraction that integer division would lose.
        std::snprintf(buffer, sizeof buffer, "<text start=\"%.2f\" dur=\"%.2f\">", i * kSpacing / 1000.0,
                      kLength / 1000.0);
        out += buffer;
        // The escaped ampersand gives the parser an entity to decode in four cues out of five.
        out += i % 5 == 0 ? "The projector hums in the dark." : "Somebody whispers in row seven &amp; eight.";
        out += "</text>\n";
    }
    out += "</transcript>\n";
    return out;
}

} // namespace subtitles::bench
