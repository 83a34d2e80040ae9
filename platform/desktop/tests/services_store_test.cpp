/*
 * Checks a key-value store kept in a JSON file: values survive a reload, a save replaces the file
 * whole through a temporary file and a rename, programs that share a file merge their changes
 * under a lock, and a file that cannot be read is moved aside. Tests that touch the disk work in a
 * directory of their own and look at the raw bytes or at a second store to see what was really
 * written. Destroying a store saves its unsaved changes, so the inner blocks decide when the file
 * is written and must close before it is checked. Reports collects the messages a store gives, and
 * engine::MemoryStore serves as the model of correct behaviour.
 */
#include "platform/desktop/json_store.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::desktop::JsonStore;
using platform::desktop::SaveStage;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "matinee-store-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may stop while its directory is read-only, and entries cannot be removed from a
        // directory without write permission. Neither call throws, as a destructor requires.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
};

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// checks that the file exists.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const fs::path& path, std::string_view bytes) {
    // Replaces what the file held. The unnamed stream is closed at the end of the statement, so
    // the bytes are there for whoever opens the file next.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory lists its entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Equal values, NaN equal to itself: the store promises the bits of a float back.
bool sameValues(const engine::MemoryStore& a, const engine::MemoryStore& b) {
    // With equal sizes it is enough to find each key of a in b; a key that only b has would have
    // to leave one of a's keys without a partner.
    if (a.values().size() != b.values().size())
        return false;
    for (const auto& [key, value] : a.values()) {
        // Comparing the index as well makes a float and a string differ, whatever they hold.
        auto it = b.values().find(key);
        if (it == b.values().end() || it->second.index() != value.index())
            return false;
        if (const float* f = std::get_if<float>(&value)) {
            const float g = std::get<float>(it->second);
            // Comparing bits tells 0.0 from -0.0, which == treats as equal. For NaN it is enough
            // that both are NaN, since NaN differs from itself under == and its bits may vary.
            if (std::isnan(*f) ? !std::isnan(g)
                               : std::bit_cast<std::uint32_t>(*f) != std::bit_cast<std::uint32_t>(g))
                return false;
        } else if (std::get<std::string>(value) != std::get<std::string>(it->second)) {
            return false;
        }
    }
    return true;
}

struct Reports {
    std::vector<std::string> lines;
    // The returned function holds this, so a Reports has to outlive the store that uses it,
    // including the save in the store's destructor. That is why tests declare it first. It also
    // fails the test if a message comes at another level than Error.
    JsonStore::Reporter reporter() {
        return [this](engine::LogLevel level, std::string_view text) {
            EXPECT_EQ(level, engine::LogLevel::Error);
            lines.emplace_back(text);
        };
    }
};

TEST(JsonStore, EveryFloatAndEveryByteStringComesBackInTheNextInstance) {
    TempDir dir;
    // Neither of the two inner directories exists yet, so the save has to create both.
    const fs::path file = dir.path / "nested" / "matinee" / "store.json";
    // 5 MiB, large but below the size at which a store is refused.
    const std::string huge(5u << 20, 'x');
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += static_cast<char>(i);
    const std::vector<std::pair<std::string, float>> floats{
        {"zero", 0.0f},
        {"negativeZero", -0.0f},
        {"tenth", 0.1f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"max", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
    };
    // JSON text has to be UTF-8, so the lone Latin-1 byte, the overlong form, the surrogate and
    // the full byte range cannot be written as plain strings. Keys meet the same problem. The key
    // that looks escaped must come back as itself and not be decoded on loading.
    const std::vector<std::pair<std::string, std::string>> strings{
        {"empty", ""},
        {"utf8", "Caf\xc3\xa9 \xf0\x9f\x8e\xac"},
        {"latin1", "/films/caf\xe9.mkv"},
        {"overlong", "\xc0\xaf"},
        {"surrogate", "\xed\xa0\x80"},
        {"allBytes", binary},
        {"nul", std::string("a\0b", 3)},
        {"favourites", "\x1f/a\\,b.mp4,/c.mp4"},
        {"huge", huge},
        {"quotes", "\"{}\\\n"},
        {"\xff\xfekey", "value of a key that is not UTF-8"},
        {"\x1f"
         "bytes:QQ==",
         "a key that looks escaped"},
        {"", "the empty key"},
    };

    // Gets the same calls as the store, so that the reloaded values can be compared as a whole.
    engine::MemoryStore expected;
    {
        JsonStore store(file);
        for (const auto& [key, value] : floats) {
            store.setFloat(key, value);
            expected.setFloat(key, value);
        }
        for (const auto& [key, value] : strings) {
            store.setString(key, value);
            expected.setString(key, value);
        }
        EXPECT_TRUE(store.dirty());
        // No save(): the destructor writes what changed.
    }
    ASSERT_TRUE(fs::exists(file));
    // The directory is open to its owner alone (0700), and the file is readable and writable by
    // its owner alone (0600). The mask drops the special bits above the nine ordinary ones.
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Strictly valid JSON that a person can read where the values are plain.
    const nlohmann::json parsed = nlohmann::json::parse(readBytes(file));
    // 0.1f widened to double is slightly more than 0.1. The number in the file has to parse to
    // that same double, or the float's bits could change on the way back.
    EXPECT_EQ(parsed.at("tenth").get<double>(), static_cast<double>(0.1f));
    EXPECT_EQ(parsed.at("utf8"), "Caf\xc3\xa9 \xf0\x9f\x8e\xac");
    // A string that is not UTF-8 is written as an object with a member "bytes", and a float that
    // JSON has no number for as an object with a member "float".
    EXPECT_TRUE(parsed.at("latin1").contains("bytes"));
    EXPECT_EQ(parsed.at("inf"), nlohmann::json({{"float", "inf"}}));

    JsonStore again(file);
    EXPECT_TRUE(sameValues(again.values(), expected));
    // Loading is not a change, so this store has nothing to save.
    EXPECT_FALSE(again.dirty());
    EXPECT_EQ(again.getString("\xff\xfekey"), "value of a key that is not UTF-8");
    EXPECT_EQ(again.getString("huge").size(), huge.size());
    EXPECT_TRUE(again.lastError().empty()) << again.lastError();
}

// The same operations on a memory store and on a store that is saved, reloaded and compared after
// every few steps: the typing rules (a float read as a string gives the fallback, a set changes the
// type, delete forgets) hold across the file too.
TEST(JsonStore, BehavesLikeTheMemoryStoreAcrossReloads) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    engine::MemoryStore model;
    // The fixed seed repeats the same steps from run to run, so a failing step number can be found
    // again.
    std::mt19937 random(7);
    const std::vector<std::string> keys{"a", "b", "userFav", "firsttime", "\xe9"};
    auto store = std::make_unique<JsonStore>(file);
    for (int step = 0; step < 400; ++step) {
        const std::string& key = keys[random() % keys.size()];
        switch (random() % 4) {
        case 0: {
            // Dividing by 7 gives mostly values without a short decimal form, which test that
            // numbers are written exactly.
            const float value = static_cast<float>(random() % 1000) / 7.0f;
            store->setFloat(key, value);
            model.setFloat(key, value);
            break;
        }
        case 1: {
            // Lengths run from 0 to 3. An empty string is a stored value, and hasKey has to tell
            // it from a deleted key.
            const std::string value(random() % 4, static_cast<char>('a' + random() % 3));
            store->setString(key, value);
            model.setString(key, value);
            break;
        }
        case 2:
            store->deleteKey(key);
            model.deleteKey(key);
            break;
        default:
            // The explicit save is needed: make_unique opens the file for the new store before the
            // assignment destroys the old one, so relying on the destructor would load a file
            // without the latest changes.
            store->save();
            store = std::make_unique<JsonStore>(file);
        }
        // All keys are compared after each step, so a change that spills over to another key is
        // caught at once. The fallbacks -1 and "fallback" cannot be stored values here, as floats
        // start at 0 and strings have at most 3 characters.
        for (const std::string& k : keys) {
            SCOPED_TRACE("step " + std::to_string(step) + " key " + k);
            ASSERT_EQ(store->hasKey(k), model.hasKey(k));
            ASSERT_EQ(store->getFloat(k, -1.0f), model.getFloat(k, -1.0f));
            ASSERT_EQ(store->getString(k, "fallback"), model.getString(k, "fallback"));
        }
    }
    // Destroying the store writes what changed since the last reload, before the file is read
    // below.
    store.reset();
    EXPECT_TRUE(sameValues(JsonStore(file).values(), model));
}

TEST(JsonStore, ASaveStoppedBeforeTheRenameLeavesTheOldFileWhole) {
    struct Case {
        // The first two stages come before the rename, so the old file still stands. At the third
        // the new file is already in place, although the save is cut off and does not count as
        // done.
        SaveStage stopAt;
        bool newValuesOnDisk;
    };
    for (const Case& c : {Case{SaveStage::TempCreated, false}, Case{SaveStage::TempWritten, false},
                          Case{SaveStage::Renamed, true}}) {
        SCOPED_TRACE(static_cast<int>(c.stopAt));
        TempDir dir;
        const fs::path file = dir.path / "store.json";
        {
            JsonStore store(file);
            store.setString("userFav", "/old.mp4");
            ASSERT_TRUE(store.trySave());
        }
        const std::string before = readBytes(file);

        Reports reports;
        {
            JsonStore store(file, reports.reporter());
            // 1 MiB against the 8 bytes of the old value, so the two states can be told apart by
            // length alone.
            store.setString("userFav", std::string(1 << 20, 'n'));
            store.setFloat("firsttime", 0.0f);
            // The hook is asked at each stage, and false stops the save there as a crash would,
            // with no tidying up.
            store.setFaultHook([&](SaveStage stage) { return stage != c.stopAt; });
            EXPECT_FALSE(store.trySave());
            EXPECT_TRUE(store.dirty()) << "an interrupted save is not a save";
            if (!c.newValuesOnDisk) {
                EXPECT_EQ(readBytes(file), before);
                // store.json and the temporary file.
                EXPECT_EQ(namesIn(dir.path).size(), 2u) << "the crash leaves its temporary file";
            }
            // The crash: the process is gone before its destructor could save again.
            store.setFaultHook([](SaveStage) { return false; });
        }

        JsonStore after(file);
        // "/old.mp4" has 8 characters, and the new value has 1 << 20 = 1048576.
        EXPECT_EQ(after.getString("userFav").size(), c.newValuesOnDisk ? 1u << 20 : 8u);
        EXPECT_EQ(after.hasKey("firsttime"), c.newValuesOnDisk);
        EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"store.json"})
            << "a load clears what crashed saves left";
    }
}

TEST(JsonStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The array and the string are valid JSON, but a store has to be an object. An empty file
    // counts as unreadable too, which is different from a file that does not exist.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not JSON", "userFav=/a.mp4"},
        {"empty", ""},
        {"truncated", "{\"userFav\": \"/a.m"},
        {"an array", "[1, 2]"},
        {"a string", "\"store\""},
        {"bad UTF-8 in a JSON string", "{\"userFav\": \"\xff\"}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const fs::path file = dir.path / "store.json";
        writeBytes(file, bytes);
        Reports reports;
        {
            JsonStore store(file, reports.reporter());
            EXPECT_TRUE(store.values().values().empty());
            ASSERT_EQ(reports.lines.size(), 1u);
            EXPECT_NE(reports.lines[0].find("moved it to"), std::string::npos) << reports.lines[0];
            ASSERT_FALSE(store.setAside().empty());
            EXPECT_EQ(store.setAside().filename().string().rfind("store.json.corrupt-", 0), 0u);
            EXPECT_EQ(readBytes(store.setAside()), bytes) << "kept as it was";
            // The file is moved and not copied, so its name is free for the next save.
            EXPECT_FALSE(fs::exists(file));

            store.setFloat("firsttime", 0.0f);
            EXPECT_TRUE(store.trySave());
        }
        // Opened after the block above has ended, this store reads the replacement file, which
        // holds only what was set after the bad one was moved.
        EXPECT_EQ(JsonStore(file).getFloat("firsttime", -1.0f), 0.0f);
        // The new store.json and the file that was set aside.
        EXPECT_EQ(namesIn(dir.path).size(), 2u);
    }
}

TEST(JsonStore, ASecondCorruptFileInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    writeBytes(file, "first");
    // The store is a temporary: it loads, moves the bad file and is gone at the end of the
    // statement. It has no changes, so it writes nothing, and the next bad file can take the name.
    const fs::path first = JsonStore(file, [](auto, auto) {}).setAside();
    writeBytes(file, "second");
    const fs::path second = JsonStore(file, [](auto, auto) {}).setAside();
    EXPECT_NE(first, second);
    EXPECT_EQ(readBytes(first), "first");
    EXPECT_EQ(readBytes(second), "second");
}

TEST(JsonStore, ADirectoryInPlaceOfTheFileIsMovedAsideToo) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    // A rename cannot put a file in the place of a directory, so the save below succeeds only if
    // the directory has been moved away.
    fs::create_directory(file);
    Reports reports;
    JsonStore store(file, reports.reporter());
    EXPECT_FALSE(store.setAside().empty());
    store.setString("a", "b");
    EXPECT_TRUE(store.trySave());
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(JsonStore, MembersOfAnUnknownShapeAreDroppedAndNamed) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    // Four members are usable: whole, big, text and raw. The other seven are a flag, a list, a
    // null, bytes that do not decode, an unknown float name, an object with two members, and a key
    // that starts like an escaped one but is not.
    writeBytes(file, R"({"flag": true, "list": [1], "none": null, "bad": {"bytes": "!!"},
                         "odd": {"float": "huge"}, "two": {"bytes": "", "float": "nan"},
                         "whole": 3, "big": 1e300, "text": "kept", "raw": {"bytes": "/w=="},
                         "\u001fnot-escaped": "x"})");
    Reports reports;
    JsonStore store(file, reports.reporter());
    EXPECT_EQ(store.getFloat("whole"), 3.0f);
    // 1e300 is valid JSON but beyond the range of a float, so it becomes infinity and is not
    // dropped.
    EXPECT_EQ(store.getFloat("big"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getString("text"), "kept");
    EXPECT_EQ(store.getString("raw"), "\xff");
    EXPECT_EQ(store.values().values().size(), 4u);
    // One line for each member that was dropped.
    EXPECT_EQ(reports.lines.size(), 7u);
    EXPECT_TRUE(store.setAside().empty()) << "a readable file stays where it is";
    // Dropping members leaves the store unchanged in its own eyes, so merely opening a file does
    // not rewrite it.
    EXPECT_FALSE(store.dirty());
}

// A store written by another version, or by hand, may hold what this one does not use: a save must not
// lose it.
TEST(JsonStore, MembersOfAnUnknownShapeAreWrittenBackAsTheyWere) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    // 100000 arrays inside one another, about 200 KB. The depth is the problem here and not the
    // size: the file still loads, but this member is not written back.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    writeBytes(file, R"({"flag": true, "list": [1, [2, {"x": null}]], "none": null, "odd": {"float": "huge"},
                         "\u001fnot-escaped": "x", "replaced": false, "whole": 3, "deep": )" +
                         deep + "}");
    Reports reports;
    {
        JsonStore store(file, reports.reporter());
        // Only "whole" has a shape the store uses. The seven others, "deep" among them, are each
        // reported.
        EXPECT_EQ(store.values().values().size(), 1u);
        EXPECT_EQ(reports.lines.size(), 7u);
        store.setFloat("whole", 4.0f);
        // The file holds a boolean under this key. A value set by the app takes its place, where
        // the untouched members are carried over.
        store.setString("replaced", "now a string");
        ASSERT_TRUE(store.trySave());
    }
    // Comparing parsed documents leaves out spacing and the order of members, which a save is free
    // to change.
    const nlohmann::json saved = nlohmann::json::parse(readBytes(file));
    EXPECT_EQ(saved, nlohmann::json::parse(R"({"flag": true, "list": [1, [2, {"x": null}]], "none": null,
                                               "odd": {"float": "huge"}, "\u001fnot-escaped": "x",
                                               "replaced": "now a string", "whole": 4.0})"))
        << "all kept but what the app set since, and the member too deep to write back";
}

// A save merges with the file as it is now, so members of another shape that another program wrote
// since this one read the file are kept too.
TEST(JsonStore, MembersOfAnUnknownShapeWrittenSinceTheLoadSurviveTheMerge) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    writeBytes(file, R"({"whole": 3, "old": [1]})");
    Reports reports;
    JsonStore store(file, reports.reporter());
    // Stands in for another program's save after the load. "old" is no longer in the file, and the
    // save must not bring it back from what was read at load.
    writeBytes(file, R"({"whole": 3, "new": {"from": "another program"}})");
    store.setString("mine", "set here");
    ASSERT_TRUE(store.trySave());
    EXPECT_EQ(nlohmann::json::parse(readBytes(file)),
              nlohmann::json::parse(R"({"whole": 3.0, "new": {"from": "another program"}, "mine": "set here"})"))
        << "the file's members of now, not those of the load";
}

// A store of millions of keys took half a minute and gigabytes before the first frame, and its save ran
// out of memory; a pipe in its place held the start for ever.
TEST(JsonStore, AStoreTooLargeOrNotAFileIsSetAsideWithoutReadingIt) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "past the size limit");
        TempDir dir;
        const fs::path file = dir.path / "store.json";
        if (pipe) {
            // Opening a pipe for reading blocks until somebody opens it for writing, and nobody
            // does here.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            writeBytes(file, R"({"userFav": "/a.mp4"})");
            fs::resize_file(file, platform::desktop::kMaxStoreBytes + 1); // sparse: nothing is written
        }
        Reports reports;
        // The store is opened on a second thread so that a blocked open can be timed out. Simply
        // leaving the test would not help, because the destructor of a future from std::async
        // waits for its task.
        auto opening = std::async(std::launch::async,
                                  [&] { return std::make_unique<JsonStore>(file, reports.reporter()); });
        if (opening.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // A writer lets the blocked open() return, so that the test fails instead of hanging.
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            opening.wait();
            ::close(writer);
            FAIL() << "the store waited on a pipe";
        }
        std::unique_ptr<JsonStore> store = opening.get();
        EXPECT_TRUE(store->values().values().empty());
        ASSERT_EQ(reports.lines.size(), 1u);
        EXPECT_NE(reports.lines[0].find(pipe ? "it is a pipe, not a file" : "it is larger than 16 MiB"),
                  std::string::npos)
            << reports.lines[0];
        EXPECT_EQ(store->setAside().filename().string().rfind("store.json.corrupt-", 0), 0u);
        store->setFloat("firsttime", 0.0f);
        EXPECT_TRUE(store->trySave());
        // The save has put an ordinary file where the pipe or the oversized file was.
        EXPECT_TRUE(fs::is_regular_file(file));
    }
    // Up to the limit the file is read as ever.
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    std::string padded = R"({"userFav": "/a.mp4"})";
    // Exactly the limit, one byte less than the refused file above. JSON allows the padding, since
    // blanks may follow the value.
    padded.resize(platform::desktop::kMaxStoreBytes, ' ');
    writeBytes(file, padded);
    EXPECT_EQ(JsonStore(file).getString("userFav"), "/a.mp4");
}

// As root every permission bit is ignored, so the directory is made impossible instead: its parent is
// a plain file.
TEST(JsonStore, AStoreThatCannotBeWrittenKeepsItsValuesAndSaysSo) {
    TempDir dir;
    const fs::path blocker = dir.path / "data";
    writeBytes(blocker, "a file where the directory should be");
    const fs::path file = blocker / "matinee" / "store.json";
    Reports reports;
    {
        JsonStore store(file, reports.reporter());
        store.setString("userFav", "/a.mp4");
        EXPECT_FALSE(store.trySave());
        // trySave() has already failed once, so these are the second and third failures with the
        // same cause.
        store.save();
        store.save();
        EXPECT_EQ(reports.lines.size(), 1u) << "the same failure is told once";
        EXPECT_FALSE(store.lastError().empty());
        EXPECT_EQ(store.getString("userFav"), "/a.mp4");
        // The values stay marked as unsaved, which is what lets a later save write them.
        EXPECT_TRUE(store.dirty());

        // With the plain file gone, the missing directories can be created below it.
        fs::remove(blocker);
        EXPECT_TRUE(store.trySave()) << "the next save retries";
        EXPECT_TRUE(store.lastError().empty());
    }
    EXPECT_EQ(JsonStore(file).getString("userFav"), "/a.mp4");
}

TEST(JsonStore, AReadOnlyDirectoryKeepsTheAppRunning) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the test above covers an unwritable place";
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    {
        JsonStore store(file);
        store.setFloat("firsttime", 0.0f);
        ASSERT_TRUE(store.trySave());
    }
    // Without write permission the file can still be read, but no file can be created or renamed
    // in the directory.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    Reports reports;
    {
        JsonStore store(file, reports.reporter());
        store.setString("userFav", "/b.mp4");
        EXPECT_FALSE(store.trySave());
        EXPECT_EQ(reports.lines.size(), 1u);
    }
    // Write permission comes back only after the store is gone. Otherwise the destructor would
    // save once more, succeed, and put userFav in the file.
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_FALSE(JsonStore(file).hasKey("userFav"));
    EXPECT_TRUE(JsonStore(file).hasKey("firsttime"));
}

TEST(JsonStore, SavesOnlyWhatChanged) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    {
        JsonStore store(file);
        // Deleting a key that is not there changes nothing, so neither save() nor the destructor
        // has a reason to create the file.
        store.deleteKey("absent");
        EXPECT_FALSE(store.dirty());
        store.save();
    }
    EXPECT_FALSE(fs::exists(file)) << "nothing to write, no file";
}

// Two programs that loaded the same file change it and save in either order: a key only one of them
// changed keeps that change, a key both changed gets the last save's value and a line naming it.
TEST(JsonStore, TwoInstancesOnOneFileKeepEachOthersChanges) {
    struct Case {
        const char* name;
        bool firstSavesFirst;
    };
    for (const Case& c : {Case{"first saves first", true}, Case{"second saves first", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path / "store.json";
        {
            // The common starting point. Each later change is judged against these four values.
            JsonStore seed(file);
            seed.setFloat("firsttime", 1.0f);
            seed.setString("gone", "deleted by one");
            seed.setString("both", "before");
            seed.setString("untouched", "kept");
            ASSERT_TRUE(seed.trySave());
        }
        Reports firstReports;
        Reports secondReports;
        // Both stores load before either saves, so both start from the seed, and the later one
        // holds an outdated copy when its turn comes.
        JsonStore first(file, firstReports.reporter());
        JsonStore second(file, secondReports.reporter());
        first.setString("a", "from the first");
        first.deleteKey("gone");
        first.setFloat("firsttime", 0.0f);
        first.setString("both", "first's");
        second.setString("b", "from the second");
        // Both change this key from 1 to 0. Since they agree there is nothing to decide, and no
        // line is reported for it.
        second.setFloat("firsttime", 0.0f);
        second.setString("both", "second's");
        // The same changes run in both orders. What differs is whose value of "both" survives and
        // which store has to report it.
        JsonStore& early = c.firstSavesFirst ? first : second;
        JsonStore& late = c.firstSavesFirst ? second : first;
        ASSERT_TRUE(early.trySave());
        ASSERT_TRUE(late.trySave());

        JsonStore after(file);
        EXPECT_EQ(after.getString("a"), "from the first");
        EXPECT_EQ(after.getString("b"), "from the second");
        EXPECT_FALSE(after.hasKey("gone"));
        EXPECT_EQ(after.getFloat("firsttime", -1.0f), 0.0f);
        EXPECT_EQ(after.getString("untouched"), "kept");
        EXPECT_EQ(after.getString("both"), c.firstSavesFirst ? "second's" : "first's");
        // The merge also updates the late store's memory: it now has the other's new key and no
        // longer has "gone". The early store learns nothing of this until it saves again.
        EXPECT_TRUE(sameValues(late.values(), after.values())) << "the late saver now holds what it wrote";

        Reports& lateReports = c.firstSavesFirst ? secondReports : firstReports;
        // The early store saved over an unchanged file, so it met no conflict.
        EXPECT_TRUE((c.firstSavesFirst ? firstReports : secondReports).lines.empty());
        ASSERT_EQ(lateReports.lines.size(), 1u) << "the same flag set by both is no conflict";
        EXPECT_NE(lateReports.lines[0].find("\"both\""), std::string::npos) << lateReports.lines[0];

        // A later save of the early one counts its changes from its own save, not from its load.
        early.setString("c", "later");
        ASSERT_TRUE(early.trySave());
        JsonStore last(file);
        EXPECT_EQ(last.getString("a"), "from the first");
        EXPECT_EQ(last.getString("b"), "from the second");
        EXPECT_EQ(last.getString("c"), "later");
        // The early store's own value of "both" was already saved and no longer counts as a
        // change, so the value in the file stands. Counted from the load, it would overwrite the
        // late one here.
        EXPECT_EQ(last.getString("both"), c.firstSavesFirst ? "second's" : "first's");
    }
}

TEST(JsonStore, AMergerSettlesAKeyBothChangedAndOnlyThatKey) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    {
        JsonStore seed(file);
        seed.setString("list", "s");
        ASSERT_TRUE(seed.trySave());
    }
    using Value = JsonStore::Value;
    int calls = 0;
    Reports reports;
    JsonStore first(file);
    JsonStore second(file, reports.reporter());
    // The merger gets three values: the one this store last knew to be in the file, its own, and
    // the one in the file now. Its result holds the value to write and a line to report.
    second.setMerger("list", [&](const std::optional<Value>& saved, const std::optional<Value>& ours,
                                 const std::optional<Value>& theirs) {
        ++calls;
        EXPECT_EQ(saved, std::optional<Value>("s"));
        EXPECT_EQ(ours, std::optional<Value>("s+b"));
        EXPECT_EQ(theirs, std::optional<Value>("s+a"));
        return JsonStore::Merged{Value("s+a+b"), "told"};
    });
    // Setting the value the key already has is not a change, so this save leaves "list" out of any
    // conflict while "other" is written.
    second.setString("list", "s");
    second.setString("other", "x");
    ASSERT_TRUE(second.trySave());
    first.setString("list", "s+a");
    ASSERT_TRUE(first.trySave());
    // Covers both saves so far: the second store's, which found "list" as it had loaded it, and
    // the first store's, which has no merger.
    EXPECT_EQ(calls, 0) << "only one program changed it";
    // Now both sides have moved on from "s": the file holds "s+a" and this store "s+b", so the
    // merger is called.
    second.setString("list", "s+b");
    ASSERT_TRUE(second.trySave());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(JsonStore(file).getString("list"), "s+a+b");
    EXPECT_EQ(reports.lines, std::vector<std::string>{"told"});
}

// Processes that each save their own keys many times over on one file: with the lock, every save's
// read and write are one step, and no process's key is lost to another's save.
TEST(JsonStore, ProcessesSavingAtOnceLoseNoKey) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    constexpr int kProcesses = 4;
    constexpr int kSaves = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A failed expectation in the child would not reach the parent's test result, so the
            // outcome travels in the exit status. The inner block destroys the store before _exit,
            // which runs no destructors.
            bool saved = true;
            {
                JsonStore store(file, [](auto, auto) {});
                for (int n = 0; n < kSaves; ++n) {
                    // The process number is part of the key, so no two processes write the same
                    // key and a missing one can only have been lost in a merge.
                    store.setFloat("p" + std::to_string(p) + "-" + std::to_string(n), static_cast<float>(n));
                    // trySave() stands on the left so that it still runs after an earlier failure;
                    // the other way round, && would skip it.
                    saved = store.trySave() && saved;
                }
            }
            ::_exit(saved ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // All the children have to end before the file is read, or the count could be taken too
        // early.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    JsonStore after(file);
    // 4 processes with 25 keys each make 100.
    EXPECT_EQ(after.values().values().size(), static_cast<std::size_t>(kProcesses * kSaves));
    EXPECT_EQ(namesIn(dir.path), std::vector<std::string>{"store.json"}) << "no lock file between saves";
}

TEST(JsonStore, ASaveHoldsTheLockFromItsReadToItsRename) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    JsonStore store(file);
    store.setString("a", "b");
    std::vector<SaveStage> locked;
    store.setFaultHook([&](SaveStage stage) {
        // The hook runs inside the save and tries to take the lock itself. A flock lock belongs to
        // one opening of the file, so a fresh open conflicts with the save's lock even within the
        // same process. LOCK_NB makes the attempt fail at once instead of waiting for ever.
        const int fd = ::open(store.lockPath().c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
                locked.push_back(stage);
            ::close(fd);
        }
        // True lets the save go on, so that the remaining stages are probed too.
        return true;
    });
    ASSERT_TRUE(store.trySave());
    EXPECT_EQ(locked,
              (std::vector<SaveStage>{SaveStage::TempCreated, SaveStage::TempWritten, SaveStage::Renamed}));
    // After the save the lock file is gone as well, and not merely unlocked.
    EXPECT_FALSE(fs::exists(store.lockPath()));
}

TEST(JsonStore, ALockHeldTooLongDelaysTheSaveButDoesNotStopIt) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    Reports reports;
    JsonStore store(file, reports.reporter());
    // Plays the part of another program that holds the lock for the whole of the save.
    const int holder = ::open(store.lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // With no time to wait, the save gives up on the lock at once and the test does not have to
    // sit through the usual wait.
    store.setLockWait(std::chrono::milliseconds(0));
    store.setString("a", "b");
    EXPECT_TRUE(store.trySave());
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find("saving without the lock"), std::string::npos) << reports.lines[0];
    // Removing it would let a third program create a new lock file and lock that one while the
    // first is still held.
    EXPECT_TRUE(fs::exists(store.lockPath())) << "the lock file is its holder's to remove";
    ::close(holder);
    EXPECT_EQ(JsonStore(file).getString("a"), "b");
}

// Another program, or a person, spoilt the file after this one read it: it goes aside as at load, and
// the save keeps what this program knew of the file with its own changes.
TEST(JsonStore, AFileSpoiltSinceTheLoadIsMovedAsideBySave) {
    TempDir dir;
    const fs::path file = dir.path / "store.json";
    {
        JsonStore seed(file);
        seed.setString("known", "before");
        ASSERT_TRUE(seed.trySave());
    }
    Reports reports;
    JsonStore store(file, reports.reporter());
    // JSON cut off after the colon, as a partial write might leave it. The store has already
    // loaded the good version.
    writeBytes(file, "{\"known\": ");
    store.setString("new", "mine");
    ASSERT_TRUE(store.trySave());
    ASSERT_FALSE(store.setAside().empty());
    EXPECT_EQ(readBytes(store.setAside()), "{\"known\": ");
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find("moved it to"), std::string::npos) << reports.lines[0];
    JsonStore after(file);
    // This store did not change "known". It is written from the copy read at load, because the
    // spoilt file can no longer supply it.
    EXPECT_EQ(after.getString("known"), "before");
    EXPECT_EQ(after.getString("new"), "mine");
}

TEST(JsonStore, DefaultPathFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        std::optional<fs::path> expected;
    };
    // An absolute data directory wins. An unset, empty or relative one is passed over in favour of
    // .local/share under the home directory. If that is unset or relative too, there is no path at
    // all, and nothing falls back to the working directory.
    const std::vector<Case> cases{
        {"/x/data", "/home/u", fs::path("/x/data/matinee/store.json")},
        {nullptr, "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {"", "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {"relative/data", "/home/u", fs::path("/home/u/.local/share/matinee/store.json")},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        // A std::string cannot be made from a null pointer, so unset variables need a text of
        // their own.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(platform::desktop::defaultStorePath(c.xdg, c.home), c.expected);
    }
}

} // namespace
