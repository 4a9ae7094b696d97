// Window and reference-picture tests need a window. Where none opens they
// skip, except under CI, where a broken offscreen driver must not pass:
// there the test fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace morvek_test {

// CI set to anything but empty, "0" or "false".
inline bool window_required() {
    const char* ci = std::getenv("CI");
    if (!ci) return false;
    const std::string_view v(ci);
    return !v.empty() && v != "0" && v != "false";
}

// Reports the missing window where the test stands: a skip, or a fatal
// failure under CI.
inline void no_window(const char* file, int line, const std::string& why) {
    const bool required = window_required();
    const std::string text = (required ? "no window under CI: " : "no window: ") + why;
    ::testing::internal::AssertHelper(required ? ::testing::TestPartResult::kFatalFailure
                                               : ::testing::TestPartResult::kSkip,
                                      file, line, text.c_str()) = ::testing::Message();
}

}  // namespace morvek_test

// Ends the test (or its SetUp) that has no window.
#define MORVEK_NO_WINDOW(why) \
    return ::morvek_test::no_window(__FILE__, __LINE__, (::testing::Message() << why).GetString())
