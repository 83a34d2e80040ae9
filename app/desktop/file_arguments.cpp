/*
 * Sorts the files named on the command line into films and subtitle files and picks the starting
 * scene from the result. withFileArguments leaves the test of each file to its caller's function;
 * readsAsSubtitles is such a test, which runs cheap checks on type, size and first bytes before it
 * parses the file.
 */
#include "desktop/file_arguments.hpp"

#include "common/scene_names.hpp"
#include "subtitles/encoding.hpp"
#include "subtitles/sub_parser.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace app::desktop {

namespace {

// Adding nothing leaves an absent list absent, so the picker still opens its dialog. Otherwise the
// new paths go last: [a] and [b, c] give [a, b, c].
void append(std::optional<std::vector<std::string>>& list, std::vector<std::string> more) {
    if (more.empty())
        return;
    std::vector<std::string> all = list.value_or(std::vector<std::string>{});
    all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    list = std::move(all);
}

// A NUL among the first bytes of text that is not UTF-16 or UTF-32 is binary: a film's container. Saves
// running every parser over a film that passes the size limit.
bool startsAsBinary(const std::filesystem::path& path) {
    std::array<char, 4096> head{};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than the buffer makes the read fail, but gcount still tells how many bytes
    // came. One that can't be opened gives none, so it isn't called binary here.
    in.read(head.data(), head.size());
    const std::string_view bytes(head.data(), static_cast<std::size_t>(in.gcount()));
    // UTF-16 and UTF-32 store plain letters with NUL bytes, so the byte-order mark is checked
    // before a NUL counts as binary.
    const subtitles::Encoding encoding =
        subtitles::detectByteOrderMark(bytes, subtitles::Encoding::Utf8).first;
    return encoding == subtitles::Encoding::Utf8 && bytes.find('\0') != std::string_view::npos;
}

} // namespace

CommandLine withFileArguments(CommandLine commandLine, const IsSubtitleFile& isSubtitleFile) {
    std::vector<std::string> films;
    std::vector<std::string> subtitleFiles;
    for (std::string& file : commandLine.files)
        (isSubtitleFile(file) ? subtitleFiles : films).push_back(std::move(file));
    commandLine.files.clear();

    // Noted before `films` is moved from. When it is true, append has set `videos`, which makes
    // the dereference below valid.
    const bool filmsGiven = !films.empty();
    append(commandLine.videos, std::move(films));
    append(commandLine.subtitles, std::move(subtitleFiles));
    // The count includes --videos: one film argument alone gives the theatre selection, but with
    // one --videos path there are two and the video selection opens. A scene already given is
    // kept.
    if (filmsGiven && !commandLine.scene)
        commandLine.scene = std::string(commandLine.videos->size() == 1 ? scenes::kTheatreSelection
                                                                        : scenes::kMovieSelection);
    return commandLine;
}

bool readsAsSubtitles(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A file of exactly 16,777,216 bytes still passes. The error is tested first because a failed
    // file_size returns no usable size.
    if (error || size > kMaxSubtitleFileBytes || startsAsBinary(path))
        return false;
    try {
        const subtitles::SubParser parser;
        subtitles::FileStream file = subtitles::FileStream::open(path.string());
        const std::vector<subtitles::SubtitleItem> cues = parser.parseStream(
            file, subtitles::Encoding::Utf8, static_cast<const subtitles::SubtitlesFormat*>(nullptr));
        // The theatre's rule: bytes that pass for cues without a time are no subtitles.
        return std::any_of(cues.begin(), cues.end(), [](const subtitles::SubtitleItem& cue) {
            return cue.endTime > cue.startTime;
        });
    } catch (const std::exception&) {
        // A file that can't be opened or parsed counts as a film, and the exception goes no
        // further.
        return false;
    }
}

} // namespace app::desktop
