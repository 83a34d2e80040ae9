/*
 * Checks how links are handed to an external opener program and what is reported when that fails.
 * A fake xdg-open, put first on PATH, records the arguments of its runs in files, and the
 * fixture's callback collects the report lines, so a test can compare what was asked for with what
 * arrived. The fake has to exist before a link is opened. The fixture has to be settled before the
 * runs or late reports are read, because the programs run on their own and their outcome comes
 * back through the main thread queue.
 */
#include "platform/desktop/links.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::desktop::desktopLink;
using platform::desktop::XdgLinkOpener;

// A directory put first on PATH for one test, with a fake opener in it: each run records its argument
// count and arguments, NUL-terminated, in a file "run.*" of its own beside it, and exits with the status
// in "status" when that file exists.
class FakeOpener {
public:
    FakeOpener() {
        // mkdtemp writes the chosen name over the X's in the buffer it is given, so the pattern
        // has to be a mutable string.
        std::string pattern = (fs::temp_directory_path() / "matinee-links-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        const fs::path script = m_dir / "xdg-open";
        // The script finds its own directory from $0, and printf repeats its format for each
        // argument: a run with the argument x writes 1, NUL, x, NUL. The unnamed stream is closed
        // at the end of the statement, which matters because Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "here=$(dirname \"$0\")\n"
                                 "printf '%s\\0' \"$#\" \"$@\" > \"$(mktemp \"$here/run.XXXXXX\")\"\n"
                                 "if [ -f \"$here/status\" ]; then echo 'no handler for this link' >&2; exit "
                                 "$(cat \"$here/status\"); fi\n";
        fs::permissions(script, fs::perms::owner_all);
        // The old PATH stays behind the fake directory because the script itself needs dirname,
        // mktemp and cat. An unset PATH is kept as an empty optional, so that the destructor can
        // unset it again instead of leaving it empty.
        if (const char* path = std::getenv("PATH"))
            m_oldPath = path;
        ::setenv("PATH", (m_dir.string() + ":" + m_oldPath.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    ~FakeOpener() {
        if (m_oldPath)
            ::setenv("PATH", m_oldPath->c_str(), 1);
        else
            ::unsetenv("PATH");
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // The script looks for this file when it runs, so the status applies to runs that start after
    // the call.
    void failWith(int status) { std::ofstream(m_dir / "status") << status; }

    // The argument vector of every run, in no particular order (runs overlap): sorted.
    std::vector<std::vector<std::string>> runs() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            // The directory also holds the script itself and perhaps the status file.
            if (entry.path().filename().string().rfind("run.", 0) != 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string all = text.str();
            std::vector<std::string> fields;
            // A field counts when its closing NUL is found, so 1, NUL, x, NUL gives the two fields
            // 1 and x.
            for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos;
                 start = end + 1)
                fields.push_back(all.substr(start, end - start));
            // The count first, as the program saw it.
            if (fields.empty()) {
                // Without this check an empty record would make the access to fields[0] below run
                // out of range.
                ADD_FAILURE() << entry.path() << " is empty";
                continue;
            }
            EXPECT_EQ(fields[0], std::to_string(fields.size() - 1));
            // The count has done its work, and callers compare the arguments alone.
            out.emplace_back(fields.begin() + 1, fields.end());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
    std::optional<std::string> m_oldPath;
};

struct LinkFixture {
    // The queue and the reports are declared before the opener because it is built with references
    // to them, and members are destroyed in reverse order, so both outlive it. The callback holds
    // this, so a fixture has to stay where it was built.
    platform::MainThreadQueue queue;
    std::vector<std::string> reports;
    XdgLinkOpener opener;

    explicit LinkFixture(platform::desktop::LinkOptions options = {})
        : opener(
              queue, [this](engine::LogLevel, std::string_view text) { reports.emplace_back(text); },
              std::move(options)) {}
    // The programs have ended and their reports are delivered.
    void settle() {
        // The wait comes first: running the queue earlier could miss the report of a program that
        // had not ended yet.
        opener.waitForAll();
        queue.runPending(nullptr);
        EXPECT_EQ(opener.running(), 0u);
    }
};

TEST(XdgLinks, EachLinkReachesTheOpenerAsOneUnchangedArgument) {
    FakeOpener fake;
    // Each entry would change if a shell or an option parser touched it on the way: quotes,
    // separators, substitutions, a leading dash, a newline, and bytes that are not UTF-8.
    const std::vector<std::string> links{
        "https://example.org/a b?q=\"x\"&y='z';rm -rf ~",
        "-n",
        "--help",
        "$(touch pwned) `touch pwned` | touch pwned",
        "/films/My Film (2019).mkv",
        "file:///tmp/line\nbreak",
        "caf\xc3\xa9 \xff",
    };
    LinkFixture f;
    for (const std::string& link : links)
        f.opener.openLink(link);
    f.settle();
    std::vector<std::vector<std::string>> expected;
    for (const std::string& link : links)
        expected.push_back({link});
    // runs() returns its list sorted, so the expected list has to be sorted too.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fake.runs(), expected) << "one argument per run, byte for byte";
    // An expanded "touch pwned" would leave a file in the working directory of whichever process
    // ran it, so both likely places are checked.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(fake.dir() / "pwned"));
    EXPECT_TRUE(f.reports.empty());
}

TEST(XdgLinks, StoreLinksGoToTheStoresWebPageUnlessTheSystemHasAStoreApp) {
    struct Case {
        const char* link;
        const char* opened;
    };
    const Case cases[] = {
        {"market://details?id=org.matinee.pro",
         "https://play.google.com/store/apps/details?id=org.matinee.pro"},
        {"MARKET://details?id=a.b&referrer=house-ad",
         "https://play.google.com/store/apps/details?id=a.b&referrer=house-ad"},
        {"market://search?q=matinee", "market://search?q=matinee"},
        {"market:details?id=a", "market:details?id=a"},
        {"https://example.org/market://details?id=a", "https://example.org/market://details?id=a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(desktopLink(c.link), c.opened);
        EXPECT_EQ(desktopLink(c.link, false), c.link);
    }

    FakeOpener fake;
    {
        LinkFixture f;
        f.opener.openLink("market://details?id=org.matinee.pro");
        f.settle();
    }
    {
        LinkFixture f({.storeLinksToWeb = false});
        f.opener.openLink("market://details?id=org.matinee.pro");
        f.settle();
    }
    // One fake serves both fixtures, so the two runs appear together. Sorting puts https before
    // market, whichever ran first.
    EXPECT_EQ(fake.runs(), (std::vector<std::vector<std::string>>{
                               {"https://play.google.com/store/apps/details?id=org.matinee.pro"},
                               {"market://details?id=org.matinee.pro"}}));
}

TEST(XdgLinks, AMissingOrFailingOpenerIsReportedAndTheAppGoesOn) {
    {
        LinkFixture f({.program = "matinee-no-such-opener"});
        f.opener.openLink("https://example.org");
        ASSERT_EQ(f.reports.size(), 1u) << "known at once, nothing to wait for";
        EXPECT_NE(f.reports[0].find("matinee-no-such-opener is not installed"), std::string::npos)
            << f.reports[0];
        // Settling afterwards shows that the failure is not reported a second time through the
        // queue.
        f.settle();
        EXPECT_EQ(f.reports.size(), 1u);
    }
    FakeOpener fake;
    fake.failWith(4);
    LinkFixture f;
    f.opener.openLink("https://example.org/x");
    EXPECT_TRUE(f.reports.empty()) << "an exit is only known later";
    f.settle();
    ASSERT_EQ(f.reports.size(), 1u);
    // The part in brackets joins the exit status set by failWith with the line the script wrote to
    // its error output, without the newline.
    EXPECT_EQ(
        f.reports[0],
        "links: xdg-open could not open \"https://example.org/x\" (exit status 4: no handler for this link)");
}

TEST(XdgLinks, LinksNoArgumentCanCarryAreRefused) {
    FakeOpener fake;
    LinkFixture f;
    f.opener.openLink("");
    f.opener.openLink(std::string_view("https://a\0b", 11));
    f.settle();
    EXPECT_EQ(f.reports.size(), 2u);
    EXPECT_TRUE(fake.runs().empty());
}

} // namespace
