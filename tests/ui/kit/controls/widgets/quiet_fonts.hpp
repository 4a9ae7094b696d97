// Loads the fonts as start-up does, without their log lines in the test output.
#pragma once

#include <gtest/gtest.h>

#include "support/ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace morvek_test {

inline void load_fonts_quietly() {
    ::testing::internal::CaptureStderr();
    ui::qm_font::load_fonts();
    (void)::testing::internal::GetCapturedStderr();
    morvek_test::forget_fonts();
}

}  // namespace morvek_test
