// The item tooltip: its lines, its size and the fitting that stops at 60 %.
#include "ui/kit/controls/item_text/item_text.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/content/content.hpp"
#include "ui/kit/base/display/display.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/shell/headless_shell.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"

namespace {

std::shared_ptr<const rules::content::Content> with_items() {
    auto c = std::make_shared<rules::content::Content>(rules::content::Content::builtin());
    qm::data::ArtefactDef bare;
    bare.global_index = 9000;
    bare.name = "Stone";
    bare.type = qm::data::ArtefactType::Item;
    c->items.push_back(bare);
    qm::data::ArtefactDef staff;
    staff.global_index = 9001;
    staff.name = "Black staff";
    staff.descript = "Old wood.";
    staff.type = qm::data::ArtefactType::Staff;
    staff.magic = qm::data::MagicKind::DeathMagic;
    c->items.push_back(staff);
    c->reindex();
    return c;
}

TEST(ItemTooltip, RestrictionKeysByKindAndUse) {
    using ui::item_text::restriction_key;
    EXPECT_EQ(restriction_key(2, 2), "OnlyForDeathMages");
    EXPECT_EQ(restriction_key(2, 0), "OnlyForLifeMages");
    EXPECT_EQ(restriction_key(1, 3), "OnlyForBowmans");
    EXPECT_EQ(restriction_key(5, 3), "OnlyForWarriors");
    EXPECT_EQ(restriction_key(3, 3), std::nullopt);
    EXPECT_EQ(restriction_key(0, 2), "NotForUse");
    EXPECT_EQ(restriction_key(7, 9), "OnlyForMages");
}

TEST(ItemTooltip, LinesAndTheNameOnlyBox) {
    const morvek_test::KeptDisplay kept_display;
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    ui::display::DP = 0;
    ui::display::TEXT_SIZE = 1;
    rules::playthrough::Game g = rules::playthrough::Game::create(with_items(), 0);
    const auto name_only = ui::item_text::lines_at(&g, 9000, true, 240, 1, 1, 1);
    ASSERT_EQ(name_only.size(), 1u);
    const auto [w, h] = ui::item_text::tooltip_size(&g, 9000, 1);
    EXPECT_FLOAT_EQ(w, 272);
    EXPECT_FLOAT_EQ(h, 32 + std::round(1.15f * name_only[0].size));
    const auto staff = ui::item_text::lines_at(&g, 9001, true, 240, 1, 1, 1);
    ASSERT_GE(staff.size(), 4u);
    EXPECT_EQ(staff[1].text, "death mages only");
    EXPECT_EQ(staff[2].text, "");
    EXPECT_EQ(staff[3].text, "Old wood.");
    const auto unknown = ui::item_text::lines_at(&g, 123456, true, 240, 1, 1, 1);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].text, "?") << "an id the content lacks";
    ui::display::TEXT_SIZE = 1.5f;
    EXPECT_FLOAT_EQ(ui::item_text::tooltip_size(&g, 9000, 1).first, 272 * 1.2f);
    EXPECT_FLOAT_EQ(ui::item_text::tooltip_size(&g, 9000, 10).first, 1280 - 12) << "never past the screen";
    ui::display::TEXT_SIZE = 1;
    ui::shell::set_active(nullptr);
}

}  // namespace
