// The arrangement mode's settings form and the drag's frame-to-frame rules.
#include "ui/unit_drag/unit_drag.hpp"

#include <gtest/gtest.h>

namespace {

using ui::unit_drag::Controls;

struct Holder {
    Controls c = Controls::Clicks;
};

const auto& describe(record::Of<Holder>) {
    static const auto d = record::fields<Holder>("Holder", record::field("c", &Holder::c).as<ui::unit_drag::ControlsCodec>());
    return d;
}

TEST(Controls, ReadsTheFourNamesAndTheObjectFormAndWritesBoth) {
    const struct {
        const char* json;
        Controls want;
    } cases[] = {{R"({"c":"clicks"})", Controls::Clicks},     {R"({"c":"drag"})", Controls::Drag},
                 {R"({"c":"both"})", Controls::Both},         {R"({"c":"original"})", Controls::Both},
                 {R"({"c":{"drag":null}})", Controls::Drag}, {R"({"c":{"original":null}})", Controls::Both}};
    for (const auto& c : cases) {
        const auto r = record::read<Holder>(c.json);
        ASSERT_TRUE(r) << c.json << ": " << r.error().text();
        EXPECT_EQ(r.value().c, c.want) << c.json;
    }
    EXPECT_EQ(record::to_text(Holder{Controls::Both}), R"({"c":"both"})");
    EXPECT_EQ(record::to_text(*record::read<Holder>(R"({"c":"original"})")), R"({"c":"both"})");
}

TEST(Controls, AnyOtherNameFailsListingTheFour) {
    for (const char* json : {R"({"c":"mouse"})", R"({"c":{"drag":1}})", R"({"c":3})"}) {
        const auto r = record::read<Holder>(json);
        ASSERT_FALSE(r) << json;
    }
    const auto r = record::read<Holder>(R"({"c":"mouse"})");
    const std::string text = r.error().text();
    for (const char* name : {"\"clicks\"", "\"drag\"", "\"both\"", "\"original\""})
        EXPECT_NE(text.find(name), std::string::npos) << text;
}

ui::unit_drag::DragState armed() {
    ui::unit_drag::DragState d;
    d.unit = 3;
    d.start_x = 100;
    d.start_y = 100;
    d.tag = 0;
    d.state = 0;
    return d;
}

TEST(Drag, MovesPastFivePixelsAndDropsOnReleaseEvenBackNearTheStart) {
    using ui::unit_drag::DragInput;
    auto d = armed();
    EXPECT_EQ(ui::unit_drag::step(d, DragInput{104, 100, false, true, false}).first, 2);
    EXPECT_EQ(d.state, 0) << "4 pixels is still a press";
    EXPECT_EQ(ui::unit_drag::step(d, DragInput{104, 104, false, true, false}).first, 2);
    EXPECT_EQ(d.state, 1) << "5.66 pixels is moving";
    const auto drop = ui::unit_drag::step(d, DragInput{101, 100, false, false, false});
    EXPECT_EQ(drop, std::make_pair(uint8_t(0), size_t(3)));
    EXPECT_EQ(d.state, 2);
    EXPECT_EQ(ui::unit_drag::step(d, DragInput{0, 0, false, false, false}).first, 2) << "no drag, no drop";
}

TEST(Drag, ReleaseWithoutMovingHeldOrBlockedInputEndTheDrag) {
    using ui::unit_drag::DragInput;
    const struct {
        DragInput in;
        bool moved;
        uint8_t result;
    } cases[] = {
        {{102, 102, false, false, false}, false, 2},  // a tap stays a click
        {{102, 102, true, true, false}, false, 2},    // held input
        {{102, 102, false, true, true}, false, 2},    // blocked input
        {{130, 100, true, true, false}, true, 0},     // held after moving: a drop
        {{130, 100, false, true, true}, true, 0},     // blocked after moving: a drop
    };
    for (const auto& c : cases) {
        auto d = armed();
        if (c.moved) d.state = 1;
        EXPECT_EQ(ui::unit_drag::step(d, c.in).first, c.result);
        EXPECT_EQ(d.state, 2);
    }
}

}  // namespace
