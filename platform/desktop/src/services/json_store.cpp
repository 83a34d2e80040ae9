// The desktop's key-value store: a JSON file under the XDG data directory, replaced atomically.
// Limitations: the whole file is rewritten by every save; programs sharing it must all take the lock
// for their saves to merge. Depends on nlohmann-json and POSIX file calls.
#include "platform/desktop/json_store.hpp"

#include "platform/shared/store_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::desktop {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::chrono::milliseconds kLockPoll{10};

std::string errnoText(int error) {
    return std::strerror(error);
}

std::string inQuotes(const fs::path& path) {
    // Appended rather than `"\"" + path.string() + "\""`, which GCC 12 at -O3 reports as an overlapping
    // memcpy (a false -Wrestrict positive).
    std::string quoted;
    quoted.reserve(path.native().size() + 2);
    quoted += '"';
    quoted += path.native();
    quoted += '"';
    return quoted;
}

// Makes `dir` and its missing parents, each 0700. False with errno set on failure.
bool makeDirectories(const fs::path& dir) {
    if (dir.empty())
        return true;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (dir.has_parent_path() && dir.parent_path() != dir && !makeDirectories(dir.parent_path()))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

struct FileBytes {
    std::optional<std::string> text;
    /// errno of the failure, or 0 for one that has only a reason.
    int error = 0;
    std::string reason;
};

FileBytes failed(int error, std::string reason = {}) {
    return {std::nullopt, error, reason.empty() ? errnoText(error) : std::move(reason)};
}

// The file's bytes, or why not. Opened without blocking, so that a pipe in its place is told rather
// than waited on; only a regular file up to kMaxStoreBytes is read.
FileBytes readFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return failed(errno);
    struct stat info {};
    FileBytes refusal;
    if (::fstat(fd, &info) != 0)
        refusal = failed(errno);
    else if (S_ISDIR(info.st_mode))
        refusal = failed(EISDIR);
    else if (S_ISFIFO(info.st_mode))
        refusal = failed(0, "it is a pipe, not a file");
    else if (!S_ISREG(info.st_mode))
        refusal = failed(0, "it is not a regular file");
    else if (static_cast<std::uintmax_t>(info.st_size) > kMaxStoreBytes)
        refusal = failed(0, "it is larger than 16 MiB, far more than the app ever writes");
    if (!refusal.reason.empty()) {
        ::close(fd);
        return refusal;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return failed(error);
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is cut off all the same.
        if (text.size() > kMaxStoreBytes) {
            ::close(fd);
            return failed(0, "it is larger than 16 MiB, far more than the app ever writes");
        }
    }
    ::close(fd);
    return {std::move(text), 0, {}};
}

// Equal values, NaN equal to itself and none equal to none: a NaN read back is no change.
bool sameValue(const engine::MemoryStore::Value* a, const engine::MemoryStore::Value* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->index() != b->index())
        return false;
    if (const float* f = std::get_if<float>(a)) {
        const float g = std::get<float>(*b);
        return std::isnan(*f) ? std::isnan(g) : std::memcmp(f, &g, sizeof g) == 0;
    }
    return std::get<std::string>(*a) == std::get<std::string>(*b);
}

const engine::MemoryStore::Value* find(const engine::MemoryStore& values, const std::string& key) {
    const auto it = values.values().find(key);
    return it == values.values().end() ? nullptr : &it->second;
}

std::optional<engine::MemoryStore::Value> copyOf(const engine::MemoryStore::Value* value) {
    return value != nullptr ? std::optional<engine::MemoryStore::Value>(*value) : std::nullopt;
}

void put(engine::MemoryStore& values, const std::string& key,
         const std::optional<engine::MemoryStore::Value>& value) {
    if (!value)
        values.deleteKey(key);
    else if (const float* number = std::get_if<float>(&*value))
        values.setFloat(key, *number);
    else
        values.setString(key, std::get<std::string>(*value));
}

// The advisory lock of a save or a load. Taken by polling, so that a program stopped in the middle of its
// save delays this one's by a bounded time instead of hanging it. The lock file is removed while still held,
// so that none is left between saves; a program that opened it before the removal finds that its file is no
// longer the one named and tries again.
class StoreLock {
public:
    StoreLock(const fs::path& path, std::chrono::milliseconds wait) : m_path(path) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_fd < 0) {
                // A place where no lock file can be made takes no temporary file either, and the write
                // says so; anything else is worth a line of its own.
                if (errno != EACCES && errno != EROFS && errno != ENOENT && errno != ENOTDIR &&
                    errno != EPERM)
                    m_failure = "cannot open " + inQuotes(path) + ": " + errnoText(errno);
                return;
            }
            while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EWOULDBLOCK) {
                    m_failure = "cannot lock " + inQuotes(path) + ": " + errnoText(errno);
                    closeFile();
                    return;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    m_failure = "another program has held " + inQuotes(path) + " for " +
                                std::to_string(wait.count()) + " ms";
                    closeFile();
                    return;
                }
                std::this_thread::sleep_for(kLockPoll);
            }
            struct stat mine {};
            struct stat named {};
            if (::fstat(m_fd, &mine) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
                return;
            closeFile();
        }
    }
    ~StoreLock() {
        if (m_fd < 0)
            return;
        ::unlink(m_path.c_str());
        closeFile();
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    /// Why the lock is not held, when that is not a problem the write will report anyway.
    const std::string& failure() const { return m_failure; }

private:
    void closeFile() {
        ::close(m_fd);
        m_fd = -1;
    }

    fs::path m_path;
    int m_fd = -1;
    std::string m_failure;
};

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::optional<fs::path> defaultStorePath(const char* xdgDataHome, const char* home) {
    fs::path base;
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        base = xdgDataHome;
    else if (home != nullptr && fs::path(home).is_absolute())
        base = fs::path(home) / ".local" / "share";
    else
        return std::nullopt;
    return base / "matinee" / "store.json";
}

std::optional<fs::path> defaultStorePath() {
    return defaultStorePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

JsonStore::JsonStore(fs::path path, Reporter reporter)
    : m_path(std::move(path)), m_reporter(std::move(reporter)) {
    {
        // Under the lock, the load neither removes the temporary file of a save in progress nor moves
        // aside a file that such a save has just put in place of an unreadable one.
        const StoreLock lock(lockPath(), m_lockWait);
        if (!lock.failure().empty())
            problem("store: " + lock.failure() + "; loading without the lock");
        load();
    }
    m_saved = m_values;
}

fs::path JsonStore::lockPath() const {
    return m_path.string() + std::string(kLockSuffix);
}

JsonStore::~JsonStore() {
    if (m_dirty)
        trySave();
}

void JsonStore::setFloat(std::string_view key, float value) {
    m_values.setFloat(key, value);
    m_dirty = true;
}

void JsonStore::setString(std::string_view key, std::string_view value) {
    m_values.setString(key, value);
    m_dirty = true;
}

void JsonStore::deleteKey(std::string_view key) {
    if (!m_values.hasKey(key))
        return;
    m_values.deleteKey(key);
    m_dirty = true;
}

void JsonStore::save() {
    trySave();
}

bool JsonStore::trySave() {
    if (!m_dirty)
        return true;
    if (m_saveDisabled) {
        problem("store: not saving over " + inQuotes(m_path) + ", which could not be read nor moved aside");
        return false;
    }
    // Read, merged and written under the lock, so that no other save comes between the read and the
    // rename. Without the lock (it timed out, or the file system has none) the merge is still made,
    // only not shielded from a save at the same moment.
    const fs::path dir = m_path.parent_path();
    std::optional<StoreLock> lock;
    if (makeDirectories(dir)) {
        lock.emplace(lockPath(), m_lockWait);
        if (!lock->failure().empty())
            problem("store: " + lock->failure() + "; saving without the lock");
    }
    std::optional<engine::MemoryStore> onDisk = readForMerge();
    if (!onDisk)
        return false;
    engine::MemoryStore merged = merge(*onDisk);
    std::string text;
    try {
        text = serialize(merged, m_unknownMembers);
    } catch (const std::exception& e) {
        // Every string is checked before it goes in, so this would be a fault of ours.
        problem(std::string("store: cannot encode the values: ") + e.what());
        return false;
    }
    if (!write(text))
        return false;
    m_values = merged;
    m_saved = std::move(merged);
    m_dirty = false;
    m_lastError.clear();
    m_lastReported.clear();
    return true;
}

std::string JsonStore::serialize(const engine::MemoryStore& values) {
    return serialize(values, {});
}

std::string JsonStore::serialize(const engine::MemoryStore& values, const std::string& unknownMembers) {
    return shared::storeText(values, unknownMembers);
}

std::optional<engine::MemoryStore>
JsonStore::parse(std::string_view text, const std::function<void(std::string_view name, bool kept)>& unused,
                 std::string* unknownMembers) {
    return shared::parseStoreText(text, unused, unknownMembers);
}

void JsonStore::load() {
    const fs::path dir = m_path.parent_path();
    const std::string tempPrefix = m_path.filename().string() + std::string(kTempInfix);
    std::error_code ignored;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, tempPrefix.size(), tempPrefix) == 0 && it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }

    const FileBytes bytes = readFile(m_path);
    if (!bytes.text && (bytes.error == ENOENT || bytes.error == ENOTDIR))
        return;
    std::string reason;
    if (!bytes.text) {
        reason = bytes.reason;
    } else {
        auto unused = [this](std::string_view name, bool kept) {
            problem("store: \"" + std::string(name) + "\" of " + inQuotes(m_path) +
                    " is not a float or a string: " +
                    (kept ? "not used, and written back as it is" : "nested too deep to keep, dropped"));
        };
        std::string unknown;
        if (std::optional<engine::MemoryStore> values = parse(*bytes.text, unused, &unknown)) {
            m_values = std::move(*values);
            m_unknownMembers = std::move(unknown);
            return;
        }
        reason = "not a JSON object";
    }

    // Kept aside, not deleted: a person may want it back, and the next save must not destroy it.
    if (moveAside()) {
        problem("store: cannot read " + inQuotes(m_path) + " (" + reason + "); moved it to " +
                inQuotes(m_setAside) + " and started empty");
    } else {
        m_saveDisabled = true;
        problem("store: cannot read " + inQuotes(m_path) + " (" + reason + ") nor move it aside (" +
                errnoText(errno) + "); starting empty and not saving");
    }
}

bool JsonStore::moveAside() {
    const std::string base = m_path.string() + ".corrupt-" + timestamp();
    fs::path aside = base;
    std::error_code ignored;
    for (int n = 2; n < 1000 && fs::symlink_status(aside, ignored).type() != fs::file_type::not_found; ++n)
        aside = base + "-" + std::to_string(n);
    if (std::rename(m_path.c_str(), aside.c_str()) != 0)
        return false;
    m_setAside = aside;
    syncDirectory(m_path.parent_path());
    return true;
}

std::optional<engine::MemoryStore> JsonStore::readForMerge() {
    const FileBytes bytes = readFile(m_path);
    if (!bytes.text && (bytes.error == ENOENT || bytes.error == ENOTDIR))
        return engine::MemoryStore();
    std::string reason;
    if (!bytes.text) {
        reason = bytes.reason;
    } else {
        // Members of another shape are the file's as it is now: another program may have written them.
        auto unused = [this](std::string_view name, bool kept) {
            if (!kept)
                problem("store: \"" + std::string(name) + "\" of " + inQuotes(m_path) +
                        " is not a float or a string and nested too deep to keep, dropped");
        };
        std::string unknown;
        if (std::optional<engine::MemoryStore> values = parse(*bytes.text, unused, &unknown)) {
            m_unknownMembers = std::move(unknown);
            return values;
        }
        reason = "not a JSON object";
    }
    // Another program, or a person, left it so since this instance read it. What this instance knew
    // of the file stands in for it, so that its values are not all lost with it.
    if (moveAside()) {
        problem("store: " + inQuotes(m_path) + " became unreadable (" + reason + "); moved it to " +
                inQuotes(m_setAside) + " and saved this program's values in its place");
        return m_saved;
    }
    const int error = errno;
    problem("store: cannot read " + inQuotes(m_path) + " (" + reason + ") nor move it aside (" +
            errnoText(error) + "); not saving over it");
    return std::nullopt;
}

engine::MemoryStore JsonStore::merge(const engine::MemoryStore& onDisk) {
    engine::MemoryStore merged = onDisk;
    auto settle = [&](const std::string& key) {
        const engine::MemoryStore::Value* saved = find(m_saved, key);
        const engine::MemoryStore::Value* ours = find(m_values, key);
        if (sameValue(saved, ours))
            return; // not changed here: the file's value stands
        const engine::MemoryStore::Value* theirs = find(onDisk, key);
        if (sameValue(theirs, saved) || sameValue(theirs, ours)) {
            put(merged, key, copyOf(ours));
            return;
        }
        if (const auto merger = m_mergers.find(key); merger != m_mergers.end()) {
            Merged result = merger->second(copyOf(saved), copyOf(ours), copyOf(theirs));
            put(merged, key, result.value);
            if (!result.problem.empty())
                problem(std::move(result.problem));
            return;
        }
        put(merged, key, copyOf(ours));
        problem("store: another program changed \"" + key + "\" of " + inQuotes(m_path) +
                " too; kept this one's value");
    };
    for (const auto& entry : m_values.values())
        settle(entry.first);
    for (const auto& entry : m_saved.values())
        if (!m_values.hasKey(entry.first))
            settle(entry.first);
    return merged;
}

bool JsonStore::write(const std::string& text) {
    const fs::path dir = m_path.parent_path();
    if (!makeDirectories(dir)) {
        problem("store: cannot make " + inQuotes(dir) + ": " + errnoText(errno));
        return false;
    }
    std::string temp = m_path.string() + std::string(kTempInfix) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        problem("store: cannot write in " + inQuotes(dir) + ": " + errnoText(errno));
        return false;
    }
    auto stopped = [this](SaveStage stage) { return m_faultHook && !m_faultHook(stage); };
    auto fail = [&](const std::string& what, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        problem("store: cannot " + what + " " + inQuotes(fs::path(temp)) + ": " + errnoText(error));
        return false;
    };
    if (stopped(SaveStage::TempCreated)) {
        ::close(fd);
        problem("store: save interrupted");
        return false;
    }
    if (!writeAll(fd, text))
        return fail("write", errno);
    if (::fsync(fd) != 0)
        return fail("sync", errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        problem("store: cannot close " + inQuotes(fs::path(temp)) + ": " + errnoText(error));
        return false;
    }
    if (stopped(SaveStage::TempWritten)) {
        problem("store: save interrupted");
        return false;
    }
    if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        problem("store: cannot replace " + inQuotes(m_path) + ": " + errnoText(error));
        return false;
    }
    if (stopped(SaveStage::Renamed)) {
        problem("store: save interrupted");
        return false;
    }
    syncDirectory(dir);
    return true;
}

void JsonStore::problem(std::string message) {
    m_lastError = message;
    if (message == m_lastReported)
        return;
    m_lastReported = std::move(message);
    if (m_reporter)
        m_reporter(engine::LogLevel::Error, m_lastReported);
    else
        std::fprintf(stderr, "%s\n", m_lastReported.c_str());
}

} // namespace platform::desktop
