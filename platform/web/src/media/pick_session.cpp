// A file chooser followed from the request to the answer, by polling js/pickers.js once a frame.
#include "pick_session.hpp"

#include "platform/main_thread.hpp"
#include "platform/web/media_names.hpp"

#include "engine/log.hpp"

#include <utility>

extern "C" {
int matineePickOpen(const char* accept);
int matineePickState(int id);
int matineePickCount(int id);
int matineePickName(int id, int index, char* buffer, int size);
double matineePickSize(int id, int index);
void matineePickKeep(int id, int index, const char* path, int write);
int matineePickWritten(int id);
int matineePickFailed(int id, int index);
void matineePickClose(int id);
}

namespace platform::web::media {

namespace {

// Asks for the name twice: first with no buffer, to learn its length in bytes, then into a string
// one byte longer, which leaves room for the terminating zero. The final resize takes that extra
// byte off again. A length of zero or less gives an empty name.
std::string chosenName(int pick, int index) {
    const int size = matineePickName(pick, index, nullptr, 0);
    if (size <= 0)
        return {};
    std::string name(static_cast<std::size_t>(size) + 1, '\0');
    matineePickName(pick, index, name.data(), size + 1);
    name.resize(static_cast<std::size_t>(size));
    return name;
}

} // namespace

PickSession::PickSession(MainThreadQueue& queue, engine::Log* log, Options options)
    : m_queue(queue), m_log(log), m_options(options) {}

PickSession::~PickSession() {
    if (m_pick != 0)
        matineePickClose(m_pick);
}

bool PickSession::open(PathsHandler handler, const std::string& accept) {
    // A second request leaves the running pick and its handler alone. Only the new handler is
    // answered with none, and true is returned because the browser refused nothing.
    if (m_pick != 0) {
        m_queue.post([handler = std::move(handler)] { handler(std::nullopt); });
        return true;
    }
    const int pick = matineePickOpen(accept.c_str());
    if (pick == 0) {
        m_queue.post([handler = std::move(handler)] { handler(std::nullopt); });
        return false;
    }
    m_pick = pick;
    m_copying = false;
    m_kept.clear();
    m_keptNames.clear();
    // The left-out list is emptied here and not in answer(), so the caller can still read it after
    // update() has returned true.
    m_leftOut.clear();
    m_handler = std::move(handler);
    return true;
}

bool PickSession::update() {
    if (m_pick == 0)
        return false;
    if (!m_copying) {
        const int state = matineePickState(m_pick);
        if (state == 0)
            return false;
        // State 0 means keep waiting and 1 means files were chosen; every other value ends the
        // pick with none.
        if (state != 1) {
            answer(std::nullopt);
            return true;
        }
        takeFiles();
        if (!m_options.copyBytes) {
            std::vector<std::string> paths;
            for (auto& [index, path] : m_kept)
                paths.push_back(std::move(path));
            answer(std::move(paths));
            return true;
        }
        // From now on update() skips the state check and takeFiles(), so the files are taken once
        // per pick. Control falls through, so copies that have already ended are answered in this
        // same call.
        m_copying = true;
    }
    if (matineePickWritten(m_pick) == 0)
        return false;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
        auto& [index, path] = m_kept[i];
        // The page knows a file by its chooser index, not by its place in m_kept. If file 0 was
        // too large, m_kept[0] holds index 1.
        if (matineePickFailed(m_pick, index) != 0) {
            if (m_log != nullptr)
                m_log->error("picker: cannot read " + path + "; it is left out");
            m_leftOut.push_back({m_keptNames[i], false});
            continue;
        }
        paths.push_back(std::move(path));
    }
    // Nothing of the pick can be used: as good as no pick.
    answer(paths.empty() ? PickedPaths{} : PickedPaths{std::move(paths)});
    return true;
}

void PickSession::takeFiles() {
    const int count = matineePickCount(m_pick);
    for (int i = 0; i < count; ++i) {
        const std::string name = chosenName(m_pick, i);
        const auto size = static_cast<std::uint64_t>(matineePickSize(m_pick, i));
        std::string path = pickedFilePath(name, size);
        // Checked before matineePickKeep, so a file over the limit is never handed over for
        // copying. Without copyBytes the limit does not apply.
        if (m_options.copyBytes && size > m_options.maxCopiedBytes) {
            if (m_log != nullptr)
                m_log->error("picker: " + path + " is too large for a subtitle file; it is left out");
            m_leftOut.push_back({name, true});
            continue;
        }
        matineePickKeep(m_pick, i, path.c_str(), m_options.copyBytes ? 1 : 0);
        m_kept.emplace_back(i, std::move(path));
        m_keptNames.push_back(name);
    }
}

// Ends the pick completely before the handler can run: the page's side is closed, m_pick is 0
// again, and the handler is only posted. A handler may therefore open the next chooser.
void PickSession::answer(PickedPaths paths) {
    matineePickClose(m_pick);
    m_pick = 0;
    m_copying = false;
    m_kept.clear();
    m_keptNames.clear();
    m_queue.post([handler = std::move(m_handler), paths = std::move(paths)]() mutable { handler(std::move(paths)); });
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    m_handler = nullptr;
}

} // namespace platform::web::media
