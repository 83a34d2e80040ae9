// subtitle-dump: the subtitle package's front door for people and scripts.
//
//   subtitle-dump [--prefer NAME | --parser NAME] [--text] FILE    (FILE "-" reads standard input)
//   subtitle-dump --as-shown [--fps N] [--text] FILE
//   subtitle-dump --likely-format FILE
//
// Prints the cues as one JSON object on the last line of standard output and exits 0, or prints
// {"error":KIND,"message":TEXT} and exits 1. Diagnostic lines the parsers write come before it.

#include "subtitles/display_text.hpp"
#include "subtitles/errors.hpp"
#include "subtitles/sub_parser.hpp"
#include "subtitles/subtitles_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace subtitles;

// Printed to standard output for --help and to standard error after a usage error. The format
// names are plain text here, while formatNamed() looks them up in kSupportedFormats, so a change
// to that table has to be repeated in this list.
constexpr const char* kUsage = R"(Usage: subtitle-dump [OPTIONS] FILE
       subtitle-dump --as-shown [--fps N] [--text] FILE
       subtitle-dump --likely-format FILE

Reads a subtitle file and prints its cues. FILE "-" reads standard input (a stream that cannot seek).
The format is found from the content: the parsers are tried in a fixed order until one reads cues.
Text without a byte-order mark is read as UTF-8. Only a regular file or standard input of at most
64 MiB is read: a pipe or a device given as FILE, or more bytes, is a failure.

Options:
  --prefer NAME         try the format named NAME first, then the others by closeness of name
  --parser NAME         use only the parser of the format named NAME, without format detection
  --as-shown            read FILE as the theatre does and print its lines as shown: the format its
                        content (else its name) shows tried first, an encoding found from the bytes
                        when they are not UTF-8, markup interpreted and removed
  --fps N               with --as-shown, the film's frame rate, for MicroDVD without its own
  --likely-format FILE  print the format name that FILE's name suggests, or "none"; reads nothing
  --text                print each cue in its text form ("start --> end: lines") instead of JSON
  --help                show this help

Format names: SubRip, MicroDvd, SubViewer, SubStationAlpha, TTML, WebVTT, YoutubeXml

Output (JSON mode): the last line of standard output is
  {"cues":[{"start":MS,"end":MS,"lines":["...", ...]}, ...]}          exit status 0
  {"error":KIND,"message":TEXT}                                      exit status 1
with KIND one of "invalid-argument", "format", "invalid-data", "other". Lines the parsers
write to standard output come before it.
)";

// The parsed command line. The two format pointers refer to entries of the format table and own
// nothing; null means the option was not given. main() refuses combinations that contradict each
// other before anything is read.
struct Options {
    const SubtitlesFormat* parser = nullptr;
    const SubtitlesFormat* prefer = nullptr;
    bool likelyFormat = false;
    bool text = false;
    bool asShown = false;
    std::optional<float> fps;
    std::string file;
};

// Compares the whole name with case, so "webvtt" does not find WebVTT. Returns null for an unknown
// name, which main() turns into a usage error.
const SubtitlesFormat* formatNamed(std::string_view name) {
    for (const SubtitlesFormat* format : SubtitlesFormat::kSupportedFormats) {
        if (format->name == name) {
            return format;
        }
    }
    return nullptr;
}

// Prints the error object and returns the exit status for main(). It is called from main()'s
// exception handlers, so it must not throw over a message that is not valid UTF-8: the replace
// handler puts U+FFFD in place of the bad bytes. The ordered JSON type keeps "error" in front of
// "message".
int fail(std::string_view kind, std::string_view message) {
    const nlohmann::ordered_json error{{"error", kind}, {"message", message}};
    std::cout << error.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
    return 1;
}

// Status 2 and standard error keep a wrong command line apart from a file that failed to parse,
// which gives status 1 and a JSON object on standard output.
int usageError(const std::string& message) {
    std::cerr << "subtitle-dump: " << message << "\n\n" << kUsage;
    return 2;
}

// The cues with their lines as a viewer reads them: markup gone, styles left out.
std::vector<SubtitleItem> asShown(const ParseResult& result) {
    // Built as a new list, cue for cue in the same order and with the same times; just the lines
    // differ.
    std::vector<SubtitleItem> shown;
    shown.reserve(result.cues.size());
    for (std::size_t i = 0; i < result.cues.size(); ++i) {
        const SubtitleItem& cue = result.cues[i];
        // The settings list may be shorter than the cue list; a cue without an entry gets empty
        // settings instead of a read past the end.
        const std::string_view settings =
            i < result.cueSettings.size() ? std::string_view(result.cueSettings[i]) : std::string_view();
        SubtitleItem item{cue.startTime, cue.endTime, {}};
        for (const DisplayLine& line : interpretForDisplay(cue, *result.format, settings).lines) {
            item.lines.push_back(line.text());
        }
        shown.push_back(std::move(item));
    }
    return shown;
}

// Chooses one of three ways to read: as the theatre does, with one fixed parser, or by detection.
// Parser errors are not caught here but travel up to main(), which maps them to the error kinds.
std::vector<SubtitleItem> parse(const Options& options, Stream& stream) {
    const SubParser dispatcher;
    if (options.asShown) {
        // For standard input the file name handed on is "-". The frame rate stays empty unless
        // --fps was given.
        ParseOptions parseOptions;
        parseOptions.fileName = options.file;
        parseOptions.frameRate = options.fps;
        return asShown(dispatcher.parse(stream, parseOptions));
    }
    if (options.parser) {
        // Matches by address, not by name: options.parser came from the same set of format objects
        // through formatNamed().
        for (const auto& [format, parser] : dispatcher.table()) {
            if (format == options.parser) {
                return parser->parseStream(stream, Encoding::Utf8);
            }
        }
    }
    // A null preference, the case without --prefer, leaves the order to the dispatcher.
    return dispatcher.parseStream(stream, Encoding::Utf8, options.prefer);
}

// Writes the cues as text lines or as one JSON object on a line of its own, so that a script can
// take the last line even after diagnostics.
void print(const Options& options, const std::vector<SubtitleItem>& cues) {
    if (options.text) {
        for (const SubtitleItem& cue : cues) {
            std::cout << cue.toString() << '\n';
        }
        std::cout.flush();
        return;
    }
    // Created explicitly as an array so that a result without cues prints [] and not null, which
    // is what a default JSON value would give.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SubtitleItem& cue : cues) {
        list.push_back({{"start", cue.startTime}, {"end", cue.endTime}, {"lines", cue.lines}});
    }
    const nlohmann::ordered_json result{{"cues", std::move(list)}};
    // Cue text can hold bytes that are not valid UTF-8; with the replace handler they are printed
    // as U+FFFD instead of making dump() throw.
    std::cout << result.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << std::endl;
}

} // namespace

// Works in three stages: read the arguments in any order, refuse contradictory combinations, then
// read and print. A repeated option overwrites its earlier value, while a second FILE is an error.
int main(int argc, char** argv) {
    Options options;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--text") {
            options.text = true;
        } else if (arg == "--parser" || arg == "--prefer") {
            // Steps on to the option's value; reaching argc means the option was the last
            // argument.
            if (++i == argc) {
                return usageError(arg + " needs a format name");
            }
            const SubtitlesFormat* format = formatNamed(argv[i]);
            if (!format) {
                return usageError("unknown format name \"" + std::string(argv[i]) + "\"");
            }
            (arg == "--parser" ? options.parser : options.prefer) = format;
        } else if (arg == "--as-shown") {
            options.asShown = true;
        } else if (arg == "--fps") {
            if (++i == argc) {
                return usageError("--fps needs a frame rate");
            }
            const std::string_view value = argv[i];
            float fps = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), fps);
            // from_chars stops at the first character it cannot use, so comparing the end pointer
            // refuses "24fps", which would otherwise pass as 24. Writing the test as !(fps > 0)
            // refuses NaN too, and isfinite() refuses "inf".
            if (error != std::errc{} || end != value.data() + value.size() || !(fps > 0) || !std::isfinite(fps)) {
                return usageError("--fps needs a positive frame rate, not \"" + std::string(value) + "\"");
            }
            options.fps = fps;
        } else if (arg == "--likely-format") {
            options.likelyFormat = true;
        } else if (arg == "--") {
            // Takes the next argument as FILE unseen, so a name that starts with a dash can be
            // given.
            if (i + 1 < argc && !haveFile) {
                options.file = argv[++i];
                haveFile = true;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" has length 1, does not get here and becomes FILE, the name for standard
            // input.
            return usageError("unknown option " + arg);
        } else if (!haveFile) {
            options.file = arg;
            haveFile = true;
        } else {
            return usageError("only one FILE may be given");
        }
    }
    if (!haveFile) {
        return usageError("no FILE given");
    }
    // These checks wait until all arguments are read, so the order of the options makes no
    // difference.
    if (options.parser && options.prefer) {
        return usageError("--parser and --prefer exclude each other");
    }
    if (options.asShown && (options.parser || options.prefer)) {
        return usageError("--as-shown chooses the format itself; it excludes --parser and --prefer");
    }
    if (options.fps && !options.asShown) {
        return usageError("--fps goes with --as-shown");
    }
    // Works on the name alone, so the file need not exist.
    if (options.likelyFormat) {
        const SubtitlesFormat* format = SubParser().mostLikelyFormat(options.file);
        std::cout << (format ? format->name : "none") << std::endl;
        return 0;
    }

    try {
        std::vector<SubtitleItem> cues;
        if (options.file == "-") {
            // The wrapper hides seeking even when standard input is redirected from a regular
            // file, so "-" behaves alike in both cases. The input is declared first and therefore
            // outlives the wrapper around it.
            FileStream input = FileStream::standardInput();
            ForwardOnlyStream stream(input);
            cues = parse(options, stream);
        } else {
            FileStream stream = FileStream::open(options.file);
            cues = parse(options, stream);
        }
        // Runs after the whole parse has succeeded, so a failing file gives the error object
        // without any cues before it.
        print(options, cues);
        return 0;
    } catch (const InvalidArgumentError& e) {
        return fail("invalid-argument", e.what());
    } catch (const FormatError& e) {
        return fail("format", e.what());
    } catch (const InvalidDataError& e) {
        return fail("invalid-data", e.what());
    } catch (const std::exception& e) {
        // Must stay the last handler: handlers are tried in order, and this one would take any of
        // the named errors derived from std::exception.
        return fail("other", e.what());
    }
}
