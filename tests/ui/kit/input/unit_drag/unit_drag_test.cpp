// The arrangement mode's settings form and the drag's frame-to-frame rules.
#include "ui/kit/input/unit_drag/unit_drag.hpp"

#include <gtest/gtest.h>

#include "core/record/record.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace {

using ui::unit_drag::Controls;

// Through the settings file's own reader, as "audio.json" is read.
std::optional<Controls> read(const std::string& value, std::string* error = nullptr) {
    const auto r = ui::settings::read_settings(R"({"formation_controls": )" + value + "}");
    if (!r) {
        if (error) *error = r.error().text();
        return std::nullopt;
    }
    return r.value().formation_controls;
}

TEST(Controls, ReadsTheFourNamesAndTheObjectFormAndWritesBoth) {
    const struct {
        const char* json;
        Controls want;
    } cases[] = {{R"("clicks")", Controls::Clicks},    {R"("drag")", Controls::Drag},
                 {R"("both")", Controls::Both},        {R"("original")", Controls::Both},
                 {R"({"drag":null})", Controls::Drag}, {R"({"original":null})", Controls::Both}};
    for (const auto& c : cases) EXPECT_EQ(read(c.json), c.want) << c.json;
    ui::settings::Settings s;
    s.formation_controls = *read(R"("original")");
    const std::string written = record::to_text(ui::settings::to_json_value(s));
    EXPECT_NE(written.find(R"("formation_controls":"both")"), std::string::npos) << written;
}

TEST(Controls, AnyOtherNameFailsListingTheFour) {
    for (const char* json : {R"("mouse")", R"({"drag":1})", "3"}) EXPECT_FALSE(read(json)) << json;
    std::string error;
    EXPECT_FALSE(read(R"("mouse")", &error));
    for (const char* name : {"\"clicks\"", "\"drag\"", "\"both\"", "\"original\""})
        EXPECT_NE(error.find(name), std::string::npos) << error;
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
