/*
 * Turns the program's arguments into a CommandLine or a single error line, and holds the usage
 * text. parseCommandLine makes a Parser for one pass: run() takes an argument, matches it against
 * the known options and calls a reader that consumes the values through the same cursor, m_next. A
 * reader reports failure by filling m_error, which ends the loop, so the first mistake is the one
 * reported. Readers check a value before they store it, so a rejected one leaves its field as it
 * was. Nothing is opened or looked up here: paths and scene names pass through as text.
 */
#include "desktop/command_line.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace app::desktop {

namespace {

bool isOption(std::string_view arg) {
    return arg.size() >= 2 && arg.substr(0, 2) == "--";
}

// Accepts the text only if the whole of it is one finite number. from_chars takes no leading space
// or plus sign and ignores the locale. It does read "inf" and "nan", which isfinite turns away;
// "5s" fails because parsing stops before the end.
std::optional<double> number(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> side(std::string_view text) {
    // Five characters are enough for the largest side, 16384, and cannot overflow the int. "00720"
    // still reads as 720, while "000720" is refused for its length.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    // A minus sign does parse, so "-5" gets as far as the range check and fails there as less than
    // 1.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > kMaxWindowSide)
        return std::nullopt;
    return value;
}

// Walks the arguments; each reader takes what its option needs or records why it cannot.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParsedCommandLine run() {
        CommandLine cl;
        while (m_next < m_args.size() && m_error.empty()) {
            // The cursor moves past the option before its reader runs, so the reader finds m_next
            // at the first value. The reference stays valid because m_args is not changed during
            // the walk.
            const std::string& arg = m_args[m_next++];
            if (arg == "--help")
                cl.help = true;
            else if (arg == "--version")
                cl.version = true;
            else if (arg == "--config")
                readPath(arg, "FILE", cl.configFile);
            else if (arg == "--windowed")
                readSize(arg, cl);
            else if (arg == "--screenshot-after")
                readScreenshot(arg, cl);
            else if (arg == "--scene")
                readPath(arg, "NAME", cl.scene);
            else if (arg == "--head")
                readHead(arg, cl);
            else if (arg == "--quit-after")
                readQuit(arg, cl);
            else if (arg == "--videos")
                readList(arg, cl.videos);
            else if (arg == "--subtitles")
                readList(arg, cl.subtitles);
            else if (arg == "--sim-media")
                cl.simMedia = true;
            else if (arg == "--lights-up")
                cl.lightsUp = true;
            else if (arg == "--")
                readFilesToEnd(cl);
            else if (isOption(arg))
                m_error = "unknown option " + arg;
            else if (arg.starts_with('-'))
                m_error = "unexpected argument '" + arg + "'";
            else
                readFile(arg, cl);
        }
        // On an error the partly filled CommandLine is dropped, so a caller gets either options or
        // a message, not both.
        if (!m_error.empty())
            return {std::nullopt, m_error};
        return {cl, {}};
    }

private:
    // The next argument as the value `what` of `option`, unless it is missing or another option.
    const std::string* value(const std::string& option, const char* what) {
        // A refused argument is not consumed: "--config --help" gives "--config needs FILE" with
        // m_next still at "--help". A single dash passes, so "-30" can be a value.
        if (m_next >= m_args.size() || isOption(m_args[m_next])) {
            m_error = option + " needs " + what;
            return nullptr;
        }
        return &m_args[m_next++];
    }

    // Shared by --screenshot-after and --quit-after. When it returns none, m_error is already set,
    // so callers just return.
    std::optional<double> seconds(const std::string& option) {
        const std::string* text = value(option, "SECONDS");
        if (text == nullptr)
            return std::nullopt;
        const auto s = number(*text);
        if (!s || *s < 0.0) {
            m_error = option + ": '" + *text + "' is not a number of seconds (0 or more)";
            return std::nullopt;
        }
        // The limit itself is allowed: 604800 passes and 604801 does not.
        if (*s > kMaxSeconds) {
            m_error = option + ": " + *text + " seconds is beyond a week of app time (0 to " +
                      std::to_string(static_cast<int>(kMaxSeconds)) + ")";
            return std::nullopt;
        }
        return s;
    }

    void readPath(const std::string& option, const char* what, std::optional<std::string>& into) {
        const std::string* text = value(option, what);
        if (text == nullptr)
            return;
        // value() counts an empty argument as present, so it has to be refused here.
        if (text->empty()) {
            m_error = option + " needs a non-empty " + what;
            return;
        }
        // Assignment replaces an earlier value, so the last --config or --scene wins.
        into = *text;
    }

    void readSize(const std::string& option, CommandLine& cl) {
        const std::string* text = value(option, "WxH");
        if (text == nullptr)
            return;
        const std::string_view t = *text;
        // Splits at the first x: "1280x720" gives "1280" and "720". In "1280x720x2" the right part
        // is "720x2", which side() refuses, and "x720" fails on its empty left part.
        const std::size_t x = t.find_first_of("xX");
        const auto w = x == std::string_view::npos ? std::nullopt : side(t.substr(0, x));
        const auto h = x == std::string_view::npos ? std::nullopt : side(t.substr(x + 1));
        if (!w || !h) {
            m_error = option + ": '" + *text + "' is not a size like 1280x720 (1 to " +
                      std::to_string(kMaxWindowSide) + " each)";
            return;
        }
        // Both sides are valid by now, so width and height change together or not at all.
        cl.windowWidth = *w;
        cl.windowHeight = *h;
    }

    void readScreenshot(const std::string& option, CommandLine& cl) {
        const auto s = seconds(option);
        if (!s)
            return;
        // The path is read into a local first, so a request is added only when time and path are
        // both good: "--screenshot-after 2.5 a.png" adds {2.5, "a.png"}.
        std::optional<std::string> path;
        readPath(option, "a PATH after the seconds", path);
        if (path)
            cl.screenshots.push_back({*s, *path});
    }

    void readQuit(const std::string& option, CommandLine& cl) {
        if (const auto s = seconds(option))
            cl.quitAfter = s;
    }

    void readHead(const std::string& option, CommandLine& cl) {
        // Filled locally and copied to cl.head only after both passes, so a yaw without a valid
        // pitch sets no turn. For "--head -30 15" the first pass stores yaw -30 and the second
        // pitch 15.
        HeadTurn turn;
        for (int i = 0; i < 2; ++i) {
            const char* what = i == 0 ? "YAW and PITCH degrees" : "PITCH degrees after the yaw";
            // Negative angles look like options to nobody: only "--" starts one.
            const std::string* text = value(option, what);
            if (text == nullptr)
                return;
            const auto degrees = number(*text);
            if (!degrees) {
                m_error = option + ": '" + *text + "' is not a number of degrees";
                return;
            }
            // The view is built from the angle in single precision: far beyond a few turns it has
            // no precision left, and a view of such an angle is black.
            if (i == 0 && std::abs(*degrees) > kMaxYaw) {
                m_error = option + ": yaw " + *text + " is beyond ten turns either way (-" +
                          std::to_string(static_cast<int>(kMaxYaw)) + " to " +
                          std::to_string(static_cast<int>(kMaxYaw)) + ")";
                return;
            }
            // Checked as a double before the narrowing to float; exactly 90 and -90 pass.
            if (i == 1 && std::abs(*degrees) > 90.0) {
                m_error = option + ": pitch " + *text + " is beyond straight up or down (-90 to 90)";
                return;
            }
            (i == 0 ? turn.yaw : turn.pitch) = static_cast<float>(*degrees);
        }
        cl.head = turn;
    }

    void readList(const std::string& option, std::optional<std::vector<std::string>>& into) {
        // Starts from what an earlier use of the same option collected, so "--videos a --videos b"
        // ends as a, b.
        std::vector<std::string> files = into.value_or(std::vector<std::string>{});
        const std::size_t before = files.size();
        while (m_next < m_args.size() && !isOption(m_args[m_next])) {
            if (m_args[m_next].empty()) {
                m_error = option + ": an empty FILE name";
                return;
            }
            files.push_back(m_args[m_next++]);
        }
        // Compared with the count before this option, not with zero: a second --videos without
        // files is an error even when the first one had some.
        if (files.size() == before) {
            m_error = option + " needs at least one FILE";
            return;
        }
        // Reached only with at least one new file, so a list that is set is never empty.
        into = std::move(files);
    }

    // Films and subtitle files by name, as a file manager hands them over; what each is comes later,
    // from its content.
    void readFile(const std::string& arg, CommandLine& cl) {
        // An empty argument has no leading dash, so run() passes it on to here as a file.
        if (arg.empty()) {
            m_error = "an empty FILE name";
            return;
        }
        cl.files.push_back(arg);
    }

    // After "--" every argument is a file, even one whose name starts with a dash.
    void readFilesToEnd(CommandLine& cl) {
        // Skips the option matching in run(), so "--help" after "--" is stored as a file name. It
        // uses up the arguments or sets m_error, and either one ends the loop in run() as well.
        while (m_next < m_args.size() && m_error.empty())
            readFile(m_args[m_next++], cl);
    }

    // Held by reference, so the argument list must outlive the Parser.
    const std::vector<std::string>& m_args;
    // Index of the next unread argument; value() and the list readers advance it only past what
    // they accept.
    std::size_t m_next = 0;
    // Empty means no error so far; this is the signal that stops the loops.
    std::string m_error;
};

} // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    // The Parser lives only for this expression, within the lifetime of args, and the result owns
    // copies of its strings.
    return Parser(args).run();
}

// Written by hand apart from the matching in run(), so a new or changed option needs an edit in
// both places. The same goes for the 1280x720 default, which is set in CommandLine.
std::string usage() {
    return "usage: matinee [--config FILE] [--windowed WxH] [--screenshot-after SECONDS PATH]...\n"
           "               [--scene NAME] [--head YAW PITCH] [--quit-after SECONDS]\n"
           "               [--videos FILE...] [--subtitles FILE...] [--sim-media] [--lights-up]\n"
           "               [--help] [--version]\n"
           "               [--] [FILM... SUBTITLE...]\n"
           "\n"
           "  FILM... SUBTITLE...    films to watch and subtitle files for them, in any order (a file that\n"
           "                         reads as subtitles is one); the program starts in the headset with\n"
           "                         them picked, at the theatre selection for one film; they go before\n"
           "                         --videos and --subtitles, or after --\n"
           "  --config FILE          settings file (JSON); default $XDG_CONFIG_HOME/matinee/settings.json\n"
           "                         when it exists, else the built-in defaults\n"
           "  --windowed WxH         size of the landscape (headset) window, default 1280x720; the flat\n"
           "                         screen's portrait window is its transpose\n"
           "  --screenshot-after SECONDS PATH\n"
           "                         write the window as PNG after the first frame at or past SECONDS of\n"
           "                         app time; may be repeated; the program ends after the last one\n"
           "                         unless --quit-after is later\n"
           "  --scene NAME           start in that scene instead of Splash\n"
           "  --head YAW PITCH       the head's starting turn in degrees (right and up positive)\n"
           "  --quit-after SECONDS   end at that app time\n"
           "  --videos FILE...       answer the video picker with these files (up to the next option)\n"
           "  --subtitles FILE...    answer the subtitle picker with these files\n"
           "                         (without either, the file dialog asks)\n"
           "  --sim-media            simulated videos with a test pattern instead of the files' pictures\n"
           "                         and sound; the pickers answer without a dialog (two demo names\n"
           "                         when --videos is not given)\n"
           "  --lights-up            the house lights stay up when you sit down (the theatres' pictures\n"
           "                         are taken so)\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "\n"
           "Mouse: the head looks where the pointer is; left Alt locks the cursor for mouse-look and frees\n"
           "it. Left button: touch. S or a quick back-and-forth jerk of the mouse: shake. L: lens\n"
           "distortion. F2: screenshot into $XDG_PICTURES_DIR or your home folder.\n";
}

} // namespace app::desktop
