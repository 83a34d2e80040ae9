// The loader asks the context for every entry point it lists, and refuses a context that lacks one:
// a name no code calls any more would shut out a GL library for nothing. The other way round needs
// no test, since a call to an unlisted function does not compile (gl.hpp hides GL's own prototypes).

#include "platform/gles/gl.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace platform::gles {
namespace {

#define MATINEE_GL_NAME(type, name) #name,
const std::vector<std::string> kListed = {MATINEE_GL_FUNCTIONS(MATINEE_GL_NAME)};
#undef MATINEE_GL_NAME

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every glName( in the text, whatever precedes it other than part of a longer identifier.
void collectCalls(const std::string& text, std::set<std::string>& calls) {
    for (std::size_t at = text.find("gl"); at != std::string::npos; at = text.find("gl", at + 2)) {
        if (at > 0 && isIdentifierChar(text[at - 1]))
            continue;
        if (at + 2 >= text.size() || std::isupper(static_cast<unsigned char>(text[at + 2])) == 0)
            continue;
        std::size_t end = at + 2;
        while (end < text.size() && isIdentifierChar(text[end]))
            ++end;
        std::size_t next = end;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])) != 0)
            ++next;
        if (next < text.size() && text[next] == '(')
            calls.insert(text.substr(at, end - at));
    }
}

TEST(GlEntryPoints, EveryListedFunctionIsCalledByTheRendererOrTheDesktop) {
    const std::filesystem::path platform = MATINEE_PLATFORM_SOURCE_DIR;
    std::set<std::string> calls;
    int files = 0;
    for (const char* folder : {"gles/src", "gles/include", "desktop/src"}) {
        ASSERT_TRUE(std::filesystem::is_directory(platform / folder)) << (platform / folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(platform / folder)) {
            const std::filesystem::path& path = entry.path();
            const std::string name = path.filename().string();
            // The loader itself names every function.
            if (name == "gl.hpp" || name == "gl.cpp" ||
                (path.extension() != ".cpp" && path.extension() != ".hpp"))
                continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            collectCalls(text.str(), calls);
            ++files;
        }
    }
    ASSERT_GT(files, 10) << "the sources were not found under " << platform;
    for (const std::string& listed : kListed)
        EXPECT_TRUE(calls.count(listed)) << listed << " is loaded but nothing calls it";
}

} // namespace
} // namespace platform::gles
