#pragma once

#include "engine/log.hpp"
#include "platform/device.hpp"
#include "platform/main_thread.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::desktop {

struct LinkOptions {
    /// The program that gets each link as its one argument; searched on PATH.
    std::string program = "xdg-open";
    /// Sends store links to the store's web page (see desktopLink); off for a system that has an
    /// app for market: links.
    bool storeLinksToWeb = true;
};

/// The link a desktop opens for `link`. The app's only store link is the paid edition's page,
/// "market://details?id=PACKAGE" (also the house advertisement's); a desktop has no store app for the
/// market: scheme, so with `storeLinksToWeb` that link (scheme in any case, query kept whole) becomes
/// "https://play.google.com/store/apps/details?id=PACKAGE", the best target a desktop has. Any other link
/// is returned as it is.
std::string desktopLink(std::string_view link, bool storeLinksToWeb = true);

/// Opens links with xdg-open (LinkOptions::program), spawned from an argument vector: the link is one
/// argument, never read by a shell, so spaces, quotes, ';', '$(...)' and a leading '-' arrive unchanged.
/// Nothing waits for the program. Its failures are told to the reporter on the main thread, at the next
/// run of `queue` after it ends: a program that is not installed, one that exits with an error (with the
/// first line it wrote to stderr), one killed by a signal. An empty link, or one holding a NUL byte (which
/// no argument can carry), is reported and not opened.
///
/// Destroying the opener ends programs still running (SIGTERM, as Process does); xdg-open normally hands
/// the link over and exits at once. `queue` must outlive the opener. Main thread only.
class XdgLinkOpener : public LinkOpener {
public:
    using Reporter = std::function<void(engine::LogLevel, std::string_view)>;

    /// Problems go to `reporter`, or to stderr when it is empty.
    explicit XdgLinkOpener(MainThreadQueue& queue, Reporter reporter = {}, LinkOptions options = {});
    ~XdgLinkOpener() override;
    XdgLinkOpener(const XdgLinkOpener&) = delete;
    XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;

    void openLink(std::string_view link) override;

    /// Programs started and not yet known to have ended.
    std::size_t running() const;
    /// Blocks until every program started so far has ended; their reports still come through the queue.
    /// For tests and tools, never on a running app's main thread.
    void waitForAll();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform::desktop
