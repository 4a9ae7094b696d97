#include <gtest/gtest.h>

#include "core/frame_probe/frame_probe.hpp"
#include "support/child.hpp"
#include "support/env.hpp"

namespace {

// The switch is read once per run, so each value gets a process of its own.
int sharp_off_with(const std::optional<std::string>& value) {
    return morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_NO_SHARP", value);
        frame_probe::detail::SHARP_OFF.store(-1);
        return frame_probe::sharp_off() ? 1 : 0;
    });
}

TEST(SharpSwitch, OnlyExactlyOneTurnsSharpSamplingOff) {
    EXPECT_EQ(sharp_off_with("1"), 1);
    EXPECT_EQ(sharp_off_with(" 1"), 0);
    EXPECT_EQ(sharp_off_with("true"), 0);
    EXPECT_EQ(sharp_off_with(std::nullopt), 0);
}

}  // namespace
