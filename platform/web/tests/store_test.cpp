// The browser's store against a localStorage made for the test under node: a full quota and a page
// without storage keep every change in memory, say so once, and leave the saved entry as it was.
#include "platform/web/store.hpp"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::web::WebStore;

// A page whose localStorage holds `saved` under `key`; setItem throws `failure` (a DOMException name)
// while one is set, and getting localStorage at all throws when `absent`.
EM_JS(void, makeStoragePage, (const char* key, const char* saved, const char* failure, int absent), {
    var entries = new Map();
    if (saved)
        entries.set(UTF8ToString(key), UTF8ToString(saved));
    var storage = {
        failure : failure ? UTF8ToString(failure) : "",
        entries : entries,
        getItem : function(name) { return entries.has(name) ? entries.get(name) : null; },
        setItem : function(name, value) {
            // Throws before the entry is set, so a refused write leaves the old value in place, as
            // a browser's does.
            if (this.failure) {
                var error = new Error("refused");
                error.name = this.failure;
                throw error;
            }
            entries.set(name, value);
        }
    };
    globalThis.window = {};
    Object.defineProperty(globalThis.window, "localStorage", {
        get : function() {
            // The getter itself throws, so merely reading window.localStorage fails, as it does in
            // browsers that block storage.
            if (absent)
                throw new Error("SecurityError");
            return storage;
        }
    });
});

// Reaches the storage through the getter and clears the failure on that same object, so a store
// already in use can write from then on. It needs a page with storage, because the getter of an
// absent one throws.
EM_JS(void, letWritesThrough, (), {
    Object.getOwnPropertyDescriptor(globalThis.window, "localStorage").get().failure = "";
});

// Returns a malloc copy that savedEntry() frees. The size counts UTF-8 bytes and the terminator,
// not JavaScript characters; a missing entry gives an empty string.
EM_JS(char*, savedEntryText, (const char* key), {
    var storage = Object.getOwnPropertyDescriptor(globalThis.window, "localStorage").get();
    var value = storage.entries.get(UTF8ToString(key)) || "";
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(void, closeStoragePage, (), { delete globalThis.window; });

// A null saved text makes an empty storage, and a null failure lets every write through.
void makePage(const char* saved, const char* failure, bool absent) {
    makeStoragePage(WebStore::kStorageKey, saved, failure, absent ? 1 : 0);
}

std::string savedEntry() {
    char* text = savedEntryText(WebStore::kStorageKey);
    std::string entry(text);
    std::free(text);
    return entry;
}

// Collects what the store reports, with the log and the notices for the viewer kept apart, so that
// a test can count each.
struct Told {
    std::vector<std::string> log;
    std::vector<std::string> notices;
};

void listen(WebStore& store, Told& told) {
    store.setReporter([&told](engine::LogLevel, std::string_view text) { told.log.emplace_back(text); });
    store.setViewerNotice([&told](const std::string& text) { told.notices.push_back(text); });
}

class WebStoreTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so one test's page does not stay behind for the next.
    void TearDown() override {
        closeStoragePage();
    }
};

TEST_F(WebStoreTest, AFullQuotaKeepsChangesInMemoryUntilAWriteGoesThrough) {
    makePage(nullptr, nullptr, false);
    {
        // The inner scope ends the first store before its page is replaced, so the second one can
        // know the favourite only from the saved text.
        WebStore first;
        first.setString("favourite", "moving film.webm");
        first.save();
    }
    const std::string before = savedEntry();
    ASSERT_NE(before.find("moving film.webm"), std::string::npos) << before;

    // Builds a new page that begins with that text and refuses every write.
    makePage(before.c_str(), "QuotaExceededError", false);
    WebStore store;
    Told told;
    listen(store, told);
    store.setString("place", "ClassicHall");
    store.save();
    // A second change and a second refused save, so that the single log line below shows the
    // failure is not repeated.
    store.setFloat("volume", 0.5f);
    store.save();
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(savedEntry(), before) << "the saved entry is left as it was";
    EXPECT_EQ(store.getString("place"), "ClassicHall");
    EXPECT_EQ(told.log.size(), 1u) << "said once";
    EXPECT_EQ(told.notices, std::vector<std::string>{WebStore::kFullNotice});

    letWritesThrough();
    // No value changed since the last save; the store is still dirty, and that is why this one
    // writes. The entry then holds the favourite loaded at the start as well as both changes made
    // while writes failed.
    store.save();
    EXPECT_FALSE(store.dirty());
    const std::string after = savedEntry();
    for (const char* kept : {"moving film.webm", "ClassicHall", "volume"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << " in " << after;
}

TEST_F(WebStoreTest, APageWithoutStorageSaysSoOnceAndKeepsTheSession) {
    makePage(nullptr, nullptr, true);
    WebStore store;
    Told told;
    listen(store, told);
    store.setString("favourite", "film.webm");
    store.save();
    // Saving again without a change, and then after one, must both stay quiet.
    store.save();
    store.setString("favourite", "other film.mp4");
    store.save();
    EXPECT_EQ(store.getString("favourite"), "other film.mp4");
    EXPECT_EQ(told.log.size(), 1u);
    EXPECT_EQ(told.notices, std::vector<std::string>{WebStore::kNoStorageNotice});
}

} // namespace
