#pragma once

#include "platform/pickers.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace platform {
class MainThreadQueue;
}

namespace platform::web::media {

/// One file chooser at a time, as js/pickers.js opens it, followed to its answer: the files named by
/// pickedFilePath, kept for the players (and, when asked, copied into the wasm file system), then the
/// paths posted to the queue. Main thread only.
class PickSession {
public:
    struct Options {
        /// Copies each picked file's bytes to its path in the wasm file system before answering.
        bool copyBytes = false;
        /// Files larger than this are left out when copying.
        std::uint64_t maxCopiedBytes = 0;
    };

    PickSession(MainThreadQueue& queue, engine::Log* log, Options options);
    ~PickSession();
    PickSession(const PickSession&) = delete;
    PickSession& operator=(const PickSession&) = delete;

    /// Opens a chooser of `accept`; false when the browser would not show one. Either way the handler
    /// is answered later through the queue: none when refused, or when a chooser is already open.
    bool open(PathsHandler handler, const std::string& accept);
    /// Once a frame: follows the open chooser and answers once it has closed and its copies ended;
    /// true on the call that answered.
    bool update();
    bool isOpen() const { return m_pick != 0; }

    /// Why a file of the last answered pick was left out, for the viewer.
    struct LeftOut {
        std::string name;
        bool tooLarge = false;
    };
    /// The files the last answered pick left out (too large, or their bytes not given), in chooser order.
    const std::vector<LeftOut>& leftOut() const { return m_leftOut; }

private:
    void answer(PickedPaths paths);
    void takeFiles();

    MainThreadQueue& m_queue;
    engine::Log* m_log;
    Options m_options;
    int m_pick = 0;
    bool m_copying = false;
    PathsHandler m_handler;
    // Chooser index and path of each file kept.
    std::vector<std::pair<int, std::string>> m_kept;
    std::vector<LeftOut> m_leftOut;
    // The name of each file of m_kept, for the viewer when its copy fails.
    std::vector<std::string> m_keptNames;
};

} // namespace platform::web::media
