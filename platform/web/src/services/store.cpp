// The browser's key-value store: one localStorage entry holding the desktop store's JSON text.
#include "platform/web/store.hpp"

#include "platform/shared/store_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

extern "C" {
char* matineeStoreRead(const char* key);
int matineeStoreWrite(const char* key, const char* text);
}

namespace platform::web {

WebStore::WebStore(Reporter reporter) : m_reporter(std::move(reporter)) {
    // The text comes as a C buffer that this side must release, so std::free is its deleter. Null
    // leaves the store empty and reports nothing.
    const std::unique_ptr<char, decltype(&std::free)> text(matineeStoreRead(kStorageKey), &std::free);
    if (!text)
        return;
    // Members the parser cannot take as values are gathered in m_unknownMembers, and save() passes
    // them on with the values so that they are not lost.
    auto parsed = shared::parseStoreText(
        text.get(),
        [this](std::string_view name, bool) {
            report(engine::LogLevel::Error, "store: the member \"" + std::string(name) + "\" is not a value; kept as it is");
        },
        &m_unknownMembers);
    // Starting empty does not mark the store dirty, so the unreadable entry stays in the browser
    // until a change is saved over it.
    if (!parsed) {
        report(engine::LogLevel::Error, "store: the saved state is not readable; starting empty");
        return;
    }
    m_values = std::move(*parsed);
}

WebStore::~WebStore() {
    if (m_dirty)
        save();
}

void WebStore::setFloat(std::string_view key, float value) {
    m_values.setFloat(key, value);
    m_dirty = true;
}

void WebStore::setString(std::string_view key, std::string_view value) {
    m_values.setString(key, value);
    m_dirty = true;
}

void WebStore::deleteKey(std::string_view key) {
    // Deleting an absent key changes nothing and so causes no write.
    if (!m_values.hasKey(key))
        return;
    m_values.deleteKey(key);
    m_dirty = true;
}

void WebStore::save() {
    if (!m_dirty)
        return;
    const std::string text = shared::storeText(m_values, m_unknownMembers);
    // Only a result of 0 clears m_dirty. After the other results the values stay in memory and
    // each later save(), including the destructor's, tries again.
    switch (matineeStoreWrite(kStorageKey, text.c_str())) {
    case 0:
        m_dirty = false;
        return;
    case 1:
        // The exchange returns the old flag, so a failure that repeats is reported once. A full
        // storage and a missing one have separate flags, and each can be told.
        if (!std::exchange(m_toldQuota, true)) {
            report(engine::LogLevel::Error, "store: the browser's storage is full; changes last until the page closes");
            if (m_viewerNotice)
                m_viewerNotice(kFullNotice);
        }
        return;
    default:
        if (!std::exchange(m_toldNoStorage, true)) {
            report(engine::LogLevel::Error,
                   "store: the browser gives this page no storage (private mode?); changes last until the page closes");
            if (m_viewerNotice)
                m_viewerNotice(kNoStorageNotice);
        }
        return;
    }
}

// Without a reporter the text goes to stderr and the level is dropped.
void WebStore::report(engine::LogLevel level, const std::string& text) {
    if (m_reporter)
        m_reporter(level, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace platform::web
