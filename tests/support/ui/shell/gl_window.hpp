// One real window off screen for a suite of GL tests. Under CI a test that
// cannot open its window fails; elsewhere it is skipped with the reason.
//
//   class MyGl : public morvek_test::GlWindow<MyGl> {   // 64 x 48 by default
//       void prepare() override { window->begin_frame(); }
//   };
//   TEST_F(MyGl, Draws) { window->gpu()... }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/platform/env.hpp"
#include "ui/shell/sdl_shell.hpp"

namespace morvek_test {

template <class Suite, uint32_t Width = 64, uint32_t Height = 48>
class GlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::shell::WindowConfig c;
        c.width = Width;
        c.height = Height;
        c.vsync = false;
        auto s = ui::shell::open_window(c);
        if (s.ok()) window = std::move(*s);
        else why = s.error();
    }
    static void TearDownTestSuite() { window.reset(); }
    void SetUp() override {
        if (!window) {
            if (platform::env_text("CI")) FAIL() << "no window: " << why;
            GTEST_SKIP() << "no window: " << why;
        }
        ui::shell::set_active(window.get());
        prepare();
    }
    void TearDown() override {
        if (window) finish();
        ui::shell::set_active(nullptr);
    }
    // Run with the window active, before and after each test.
    virtual void prepare() {}
    virtual void finish() {}
    static inline std::unique_ptr<ui::shell::Shell> window;
    static inline std::string why;
};

}  // namespace morvek_test
