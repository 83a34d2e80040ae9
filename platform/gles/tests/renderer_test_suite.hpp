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
        s_context = new GlContext(Width, Height);
        if (!s_context->ready())
            return;
        if (const auto path = testFontPath())
            s_font = new platform::gles::Font(*path);
    }
    static void TearDownTestSuite() {
        delete s_font;
        s_font = nullptr;
        delete s_context;
        s_context = nullptr;
    }
    /// Skips the test without a context or a font: a suite's SetUp calls it first and returns when
    /// IsSkipped().
    void SetUp() override {
        if (!s_context->ready())
            GTEST_SKIP() << "no GL ES 3.0 context: " << s_context->error();
        if (s_font == nullptr)
            GTEST_SKIP() << "no DejaVu Sans file (fonts-dejavu-core is installed by scripts/setup)";
    }

    static inline GlContext* s_context = nullptr;
    static inline platform::gles::Font* s_font = nullptr;
};

} // namespace renderer_test
