#pragma once

// The base of renderer test suites: one GL ES context and one font for all of a suite's tests, made
// before its first test and dropped after its last. A test skips, never fails, without either.

#include "renderer_gl_context.hpp"
#include "test_font.hpp"

#include "platform/gles/font.hpp"

#include <gtest/gtest.h>

namespace renderer_test {

template <int Width, int Height>
class ContextAndFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        suiteContext = new GlContext(Width, Height);
        if (!suiteContext->ready())
            return;
        if (const auto path = testFontPath())
            suiteFont = new platform::gles::Font(*path);
    }
    static void TearDownTestSuite() {
        delete suiteFont;
        suiteFont = nullptr;
        delete suiteContext;
        suiteContext = nullptr;
    }
    /// Skips the test without a context or a font: a suite's SetUp calls it first and returns when
    /// IsSkipped().
    void SetUp() override {
        if (!suiteContext->ready())
            GTEST_SKIP() << "no GL ES 3.0 context: " << suiteContext->error();
        if (suiteFont == nullptr)
            GTEST_SKIP() << "no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
    }

    static inline GlContext* suiteContext = nullptr;
    static inline platform::gles::Font* suiteFont = nullptr;
};

} // namespace renderer_test
