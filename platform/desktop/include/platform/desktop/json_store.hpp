#pragma once

#include "engine/log.hpp"
#include "engine/store.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::desktop {

/// Where the store lives by default: $XDG_DATA_HOME/matinee/store.json, or
/// $HOME/.local/share/matinee/store.json when XDG_DATA_HOME is unset, empty or relative (as the base
/// directory rules say). None when neither gives an absolute directory.
std::optional<std::filesystem::path> defaultStorePath(const char* xdgDataHome, const char* home);
/// The same, read from this process's environment.
std::optional<std::filesystem::path> defaultStorePath();

/// The largest store file that is read. The app writes a few kilobytes; one of millions of keys would
/// take seconds and gigabytes to load and its save would run out of memory.
inline constexpr std::uintmax_t kMaxStoreBytes = std::uintmax_t{16} << 20;

/// The steps of JsonStore::save(), in order, at which a fault hook is asked whether to go on.
enum class SaveStage {
    /// The temporary file exists beside the store file, still empty.
    TempCreated,
    /// The whole text is in the temporary file and synced to the disk; the store file is untouched.
    TempWritten,
    /// The temporary file has replaced the store file; the directory is not synced yet.
    Renamed,
};

/// The key-value store of the desktop: a JSON object file, loaded when constructed and written by
/// save() (and by the destructor when something changed since). Reads and writes in between work on
/// memory only. Typing follows engine::MemoryStore: a key holds a float or a string, and reading it as
/// the other type gives the fallback.
///
/// The file is one JSON object, a member per key:
///   - a float is a JSON number; NaN and the infinities, which JSON has no numbers for, are
///     {"float": "nan"}, {"float": "inf"} and {"float": "-inf"};
///   - a string of valid UTF-8 is a JSON string; any other string is {"bytes": "<base64>"}, so every
///     byte sequence comes back as it went in;
///   - a member name is the key when the key is valid UTF-8 and does not begin with U+001F; any other
///     key is written as U+001F "bytes:" followed by the base64 of its bytes.
/// A member of another shape (true, null, an array, another object; a name that is not a key) is not
/// used, with a log line naming it, but every save writes it back as it was, unless the app has set a
/// key of that name since. Only a member nested deeper than 64 levels is dropped.
///
/// Saving is atomic: the text goes to a temporary file in the same directory (0600), which is synced
/// and renamed over the store file, and then the directory is synced; a crash at any point leaves
/// either the old file or the new one whole. The directory is made (0700, parents too) when missing.
/// Temporary files a crash left behind are removed at load. A file that cannot be read or parsed is
/// renamed aside to "<name>.corrupt-YYYYMMDD-HHMMSS" and the store starts empty, and so is anything but a
/// regular file (a pipe is not waited on) or a file larger than kMaxStoreBytes; if even that fails,
/// the store never saves, so that it does not write over what it could not read. A failed save keeps
/// every value in memory and is retried by the next save(). Problems go to the reporter, each distinct
/// one once in a row.
///
/// Two programs may share the file. Loads and saves hold an advisory lock (flock on "<name>.lock"
/// beside the file, which exists only while it is held), waiting kLockWait at most for another program
/// to let go and going on without it after that (with a log line). Under it a save reads the file again
/// and writes it with the keys this instance changed since it last read or wrote the file, and every
/// other key as the file holds it now: another program's changes survive. A key both changed gets this
/// instance's value, with a log line, unless a merger was set for it (setMerger). A file that became
/// unreadable since is moved aside as at load, and this instance's values are written. Main thread
/// only.
class JsonStore : public engine::KeyValueStore {
public:
    using Reporter = std::function<void(engine::LogLevel, std::string_view)>;
    using Value = engine::MemoryStore::Value;
    /// What a merger makes of a key: the value to write (none deletes the key) and, when something of
    /// this instance's could not be kept, a line saying what, for the log.
    struct Merged {
        std::optional<Value> value;
        std::string problem;
    };
    /// Settles a key that this instance and another program both changed: given its value when this
    /// instance last read or wrote the file, this instance's value and the file's now (none: no key).
    using Merger = std::function<Merged(const std::optional<Value>& saved, const std::optional<Value>& ours,
                                        const std::optional<Value>& theirs)>;
    /// How long a save waits for another program's save to let go of the lock before it saves without.
    static constexpr std::chrono::milliseconds kLockWait{5000};
    /// Called at each stage of a save; returning false stops the save right there, as a crash would
    /// (nothing is cleaned up). For tests.
    using FaultHook = std::function<bool(SaveStage)>;

    /// Loads `path`. Problems go to `reporter`, or to stderr when it is empty.
    explicit JsonStore(std::filesystem::path path, Reporter reporter = {});
    /// Saves when there are unsaved changes.
    ~JsonStore() override;
    JsonStore(const JsonStore&) = delete;
    JsonStore& operator=(const JsonStore&) = delete;

    bool hasKey(std::string_view key) const override { return m_values.hasKey(key); }
    float getFloat(std::string_view key, float fallback = 0.0f) const override {
        return m_values.getFloat(key, fallback);
    }
    void setFloat(std::string_view key, float value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override {
        return m_values.getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;

    /// Writes the values when they changed since the last successful save.
    void save() override;
    /// Like save(), and says whether the file now holds the values.
    bool trySave();

    /// Changes not yet on disk.
    bool dirty() const { return m_dirty; }
    /// The last problem met (load or save); empty when the last save succeeded.
    const std::string& lastError() const { return m_lastError; }
    /// Where an unreadable file was last moved, at load or by a save; empty when it was not.
    const std::filesystem::path& setAside() const { return m_setAside; }
    const std::filesystem::path& path() const { return m_path; }
    const engine::MemoryStore& values() const { return m_values; }

    /// Where problems go from now on (an engine's log, once there is one); empty means stderr. The store
    /// outlives the engine it serves and its destructor may still report: set it back to empty before
    /// the engine whose log it writes to goes.
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }
    /// The merger of `key` for saves from now on.
    void setMerger(std::string key, Merger merger) { m_mergers[std::move(key)] = std::move(merger); }
    /// How long saves wait for the lock (kLockWait unless changed). For tests.
    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }
    /// The lock file's path.
    std::filesystem::path lockPath() const;

    /// The file's text for `values`, as save() writes it.
    static std::string serialize(const engine::MemoryStore& values);
    /// The same, with the members `unknownMembers` holds (a JSON object's text, or empty) beside them.
    static std::string serialize(const engine::MemoryStore& values, const std::string& unknownMembers);
    /// Values parsed from a file's text; none when the text is not a JSON object. Members of an unknown
    /// shape are left out, their names given to `unused` with whether they are kept: when
    /// `unknownMembers` is given, it receives them as a JSON object's text (empty when there are none),
    /// all but those nested deeper than 64 levels.
    static std::optional<engine::MemoryStore>
    parse(std::string_view text, const std::function<void(std::string_view name, bool kept)>& unused = {},
          std::string* unknownMembers = nullptr);

private:
    void load();
    // Renames the file aside to a name of its own, in m_setAside; false with errno set when it cannot.
    bool moveAside();
    // The file's values now, for a save to merge into; none when it is unreadable and stays in place.
    std::optional<engine::MemoryStore> readForMerge();
    engine::MemoryStore merge(const engine::MemoryStore& onDisk);
    bool write(const std::string& text);
    void problem(std::string message);

    std::filesystem::path m_path;
    Reporter m_reporter;
    FaultHook m_faultHook;
    engine::MemoryStore m_values;
    /// Members of the file the store cannot use, as a JSON object's text; written back by every save.
    std::string m_unknownMembers;
    // The values as this instance last read or wrote the file: what it changed since is what differs.
    engine::MemoryStore m_saved;
    std::map<std::string, Merger, std::less<>> m_mergers;
    std::chrono::milliseconds m_lockWait = kLockWait;
    std::filesystem::path m_setAside;
    std::string m_lastError;
    std::string m_lastReported;
    bool m_dirty = false;
    bool m_saveDisabled = false;
};

} // namespace platform::desktop
