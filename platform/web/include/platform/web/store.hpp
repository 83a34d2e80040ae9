#pragma once

#include "engine/log.hpp"
#include "engine/store.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace platform::web {

/// The key-value store of the browser: the whole state in one localStorage entry (kStorageKey), as the
/// JSON text the desktop's store file holds, so that a save is one write that replaces everything or
/// nothing and no mix of two states can be left. Loaded when constructed; save() (and the destructor,
/// when something changed) writes it. An entry that is not a store's text is left where it is, unused,
/// and the store starts empty without writing over it until the app changes a value.
///
/// Where the page has no storage (private mode, storage switched off) or the quota is full, values stay
/// in memory for the session and a later save tries again, never writing over the saved entry with less;
/// each kind of failure is logged once and told once to the viewer's notice (setViewerNotice), in
/// words for the viewer. Main thread only.
class WebStore : public engine::KeyValueStore {
public:
    using Reporter = std::function<void(engine::LogLevel, std::string_view)>;
    using ViewerNotice = std::function<void(const std::string&)>;
    static constexpr const char* kStorageKey = "matinee.store";

    explicit WebStore(Reporter reporter = {});
    ~WebStore() override;
    WebStore(const WebStore&) = delete;
    WebStore& operator=(const WebStore&) = delete;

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
    void save() override;

    bool dirty() const { return m_dirty; }
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }
    void setViewerNotice(ViewerNotice notice) { m_viewerNotice = std::move(notice); }

    static constexpr const char* kFullNotice =
        "The browser's storage is full: favourites and places are kept only until this page closes";
    static constexpr const char* kNoStorageNotice =
        "The browser keeps nothing for this page (private browsing?): favourites and places last until it closes";

private:
    void report(engine::LogLevel level, const std::string& text);

    Reporter m_reporter;
    ViewerNotice m_viewerNotice;
    engine::MemoryStore m_values;
    std::string m_unknownMembers;
    bool m_dirty = false;
    bool m_toldQuota = false;
    bool m_toldNoStorage = false;
};

} // namespace platform::web
