#pragma once

// DejaVu Sans loaded as a Font and its text layout, for the font's tests; skipped without the file.

#include "platform/gles/font.hpp"
#include "test_font.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace platform::gles {

class FontFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> found = renderer_test::testFontPath();
        if (!found)
            GTEST_SKIP() << "no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
        path = *found;
        font = std::make_unique<Font>(path);
        layout = std::make_unique<FontTextLayout>(*font);
    }

    std::string path;
    std::unique_ptr<Font> font;
    std::unique_ptr<FontTextLayout> layout;
};

} // namespace platform::gles
