#include "core/lab/flags.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child.hpp"
#include "support/env.hpp"

namespace {

TEST(Flags, OnOffReading) {
    struct Case {
        std::optional<std::string_view> value;
        bool on;
    };
    const Case cases[] = {{std::nullopt, false}, {"", false},  {"  ", false}, {" OFF ", false}, {"False", false},
                          {"0", false},          {"no", true}, {"1", true},   {"on", true},     {"00", true}};
    for (const auto& c : cases) EXPECT_EQ(lab::on_from(c.value), c.on) << c.value.value_or("(none)");
}

TEST(Flags, DescribeNamesTheActiveSwitches) {
    lab::Flags f;
    EXPECT_EQ(f.describe(), "");
    f.gpu_finish = true;
    f.swap_interval = 0;
    EXPECT_EQ(f.describe(), "gpu-finish,swap-interval0");
    lab::Flags all{true, true, 1, true, true};
    EXPECT_EQ(all.describe(), "replay-floor,gpu-finish,swap-interval1,clear-targets,static-draw");
}

TEST(Flags, StartUpReadsTheEnvironmentAndTheSwapChangeIsTakenOnce) {
    int code = morvek_test::in_child([] {
        morvek_test::set_env("MORVEK_GPU_FINISH", " OFF ");
        morvek_test::set_env("MORVEK_STATIC_DRAW", "no");
        morvek_test::set_env("MORVEK_SWAP_INTERVAL", " 0 ");
        morvek_test::set_env("MORVEK_REPLAY_FLOOR", std::nullopt);
        morvek_test::set_env("MORVEK_CLEAR_TARGETS", std::nullopt);
        auto f = lab::Flags::from_env();
        if (f.gpu_finish || !f.static_draw || f.swap_interval != 0) return 1;
        lab::set(f);
        if (lab::take_swap() != 0 || lab::take_swap() != std::nullopt) return 2;
        if (!lab::static_draw() || lab::current() != f) return 3;
        // An explicit 1 reads back as none; so does an unreadable value.
        morvek_test::set_env("MORVEK_SWAP_INTERVAL", "2");
        auto g = lab::Flags::from_env();
        if (g.swap_interval) return 4;
        lab::set(lab::Flags{false, false, 1, false, false});
        if (lab::take_swap() != 1 || lab::current().swap_interval) return 5;
        lab::set(lab::Flags{});
        return lab::take_swap() == std::nullopt ? 0 : 6;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
