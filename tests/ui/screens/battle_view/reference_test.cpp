// Reference pictures of the battle screen, off screen: a six-column fight in
// the middle of a blow with synthetic window art (its projectile masked),
// the same board with no art at all, the custom battle's result panel, and
// the upright phone.
// scripts/battle-view-references.sh rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/rules/custom/lists.hpp"
#include "game/rules/custom/session.hpp"
#include "support/reference_picture.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/shell/gl_window.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "support/ui/kit/input/frame_input/kept_input.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/draw/chrome/surfaces.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace {

namespace bv = ui::battle_view;
using rules::battle::Team;

std::string reference(const std::string& name) {
    return std::string(MORVEK_TEST_DATA) + "/ui/battle_view/" + name + ".png";
}

std::shared_ptr<const rules::content::Content> battle_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

// A fixed fight of `n` a side, played by the AI until the first blow is in
// the middle of its flight.
bv::BattleView fight(size_t n, bool blow) {
    rules::custom::Session s = rules::custom::Session::create(*battle_content());
    const auto offered = rules::custom::choices(*battle_content());
    for (int side = 0; side < 2; ++side) {
        s.setup.sides[side].clear();
        for (size_t i = 0; i < n; ++i) s.setup.add(Team(side), offered[(i + size_t(side)) % offered.size()]);
    }
    bv::BattleView v = bv::BattleView::custom(std::move(*s.start_round(*battle_content(), false)), {true, true});
    if (!blow) return v;
    const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true,
                                            bv::Layout::Inputs{900, 640, 1, 1, 0, 0, 0, std::nullopt});
    for (int i = 0; i < 400 && !(v.fx && v.fx->action()); ++i) {
        v.fx.reset();
        v.advance(l);
    }
    if (v.fx) v.fx->t = v.fx->travel * 0.5f;
    return v;
}

// The player's side played by hand, advanced to its first turn: the side
// panel shows the acting fighter's card.
void players_turn(bv::BattleView& v) {
    v.automatic[0] = false;
    const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true,
                                            bv::Layout::Inputs{900, 640, 1, 1, 0, 0, 0, std::nullopt});
    for (int i = 0; i < 400 && !v.players_turn(); ++i) {
        v.fx.reset();
        v.advance(l);
    }
    v.fx.reset();
}

qm::gfx::Image disc(uint32_t size, std::array<uint8_t, 3> rgb) {
    qm::gfx::Image img = qm::gfx::blank(size, size);
    const float c = float(size) / 2;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            uint8_t* p = &img.rgba[(y * size + x) * 4];
            if (d < c - 1) p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
        }
    return img;
}

// The projectiles' shared mask: bright in the middle, half in a ring, dark
// outside, so a projectile shows as a small solid core in a faint halo.
qm::gfx::Image projectile_mask(uint32_t size) {
    qm::gfx::Image img = qm::gfx::blank(size, size);
    const float c = float(size) / 2;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            uint8_t* p = &img.rgba[(y * size + x) * 4];
            const uint8_t v = d < 5 ? 255 : d < 9 ? 110 : 0;
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    return img;
}

template <class Suite, uint32_t W, uint32_t H>
class BattleShots : public morvek_test::GlWindow<Suite, W, H> {
protected:
    // The shots' display values come back after each.
    morvek_test::KeptDisplay kept_display_;
    morvek_test::KeptInput kept_input_;
    // Textures cached by an earlier shell belong to another GPU.
    void prepare() override {
        ui::textures::SIZES.slot() = {};
        morvek_test::drop_memory_pictures();
        ui::chrome::NOISE.slot().reset();
        ui::chrome::FADE.slot().reset();
        // The program's own fonts, whatever the tests before loaded.
        morvek_test::load_fonts_quietly();
        ui::widgets::install_shell_text();
        // The glyph pages start empty: where an earlier test's glyphs put a
        // new one on its page still moves its filtered edges by a level.
        ui::script_font::with_chain([](ui::script_font::Chain& c) { c.forget_cached(); });
        // The highlights pulse by the interface clock: stopped at 0.
        ui::clock::fixed::FIXED.store(true);
        ui::clock::FRAMES.store(0);
        // No virtual pointer an earlier test's frames turned on hovers a card.
        ui::frame_input::STATE.slot() = local::Cell<ui::frame_input::State>();
        ui::frame_input::POINTER.slot().reset();
    }
    void finish() override {
        morvek_test::drop_memory_pictures();
        ui::chrome::K_OVERRIDE.slot().reset();
        ui::display::DP = 0;
        ui::clock::fixed::FIXED.store(false);
    }
    void shoot(const std::string& name, const std::function<void()>& draw) {
        auto& w = this->window;
        w->begin_frame();
        w->gpu().clear({0.09f, 0.085f, 0.07f, 1});
        ui::sharp::session(draw);
        const ui::shell::Image img = w->gpu().read_screen();
        w->end_frame();
        EXPECT_TRUE(morvek_test::matches_reference(reference(name), img)) << name;
    }
};

class BattleDesktop : public BattleShots<BattleDesktop, 900, 640> {};
class BattlePhone : public BattleShots<BattlePhone, 400, 860> {};

TEST_F(BattleDesktop, SixColumnsMidFlightWithSyntheticArt) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    auto& pics = morvek_test::memory_pictures();
    for (const char* name : {"army-1", "army-2", "army-3", "army-4", "army-5"})
        pics.put(std::string("Graphics/Windows/") + name + ".lit", disc(24, {250, 220, 120}));
    pics.put("Graphics/Windows/army-alpha.lit", projectile_mask(24));
    pics.put("Graphics/Windows/sign-potion.lit", disc(22, {40, 220, 80}));
    bv::BattleView v = fight(6, true);
    ASSERT_TRUE(v.fx && v.fx->action());
    // A spell on the first card shows its badge (drawn, without the spell art).
    for (const auto& spell : battle_content()->spells)
        if (spell.cost_mana > 0) {
            v.battle.fighters[0].spells[0] = rules::units::SpellSlot{uint32_t(spell.id), 60};
            v.fx->before[0].spells[0] = v.battle.fighters[0].spells[0];
            break;
        }
    const ui::assets::Assets assets;
    shoot("fight_6_synthetic", [&] {
        const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
        v.draw(l, "Custom battle", 0, assets);
        v.controls(l, false);
    });
}

TEST_F(BattleDesktop, TheBoardWithNoArt) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    bv::BattleView v = fight(12, false);
    players_turn(v);
    ASSERT_TRUE(v.players_turn());
    const ui::assets::Assets assets;
    shoot("board_no_art", [&] {
        const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
        v.draw(l, "Custom battle", 0, assets);
        v.controls(l, false);
    });
}

// The window's ground is drawn into a picture of its own once; the next
// frame copies it, and shows the same bytes.
TEST_F(BattleDesktop, TheBoardsNextFrameCopiesItsKeptGroundToTheSameBytes) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    bv::BattleView v = fight(12, false);
    players_turn(v);
    ASSERT_TRUE(v.players_turn());
    const ui::assets::Assets assets;
    for (const bool first : {true, false}) {
        uint64_t into_pictures = 0;
        shoot("board_no_art", [&] {
            this->window->gpu().mark_batches();
            const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
            v.draw(l, "Custom battle", 0, assets);
            v.controls(l, false);
            this->window->gpu().flush();
            for (const ui::shell::SavedBatch& b : this->window->gpu().save_batches())
                into_pictures += b.state.target != 0;
        });
        if (first) EXPECT_GT(into_pictures, 0u);
        else EXPECT_EQ(into_pictures, 0u);
    }
}

TEST_F(BattleDesktop, TheCustomResultPanel) {
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    bv::BattleView v = fight(3, false);
    for (auto& f : v.battle.fighters)
        if (f.team == Team::Enemy) f.hp = 0;
    const ui::assets::Assets assets;
    std::pair<uint32_t, uint32_t> tally{2, 1};
    shoot("custom_result", [&] { EXPECT_EQ(v.frame_custom(assets, tally), 3); });
    EXPECT_EQ(tally, (std::pair<uint32_t, uint32_t>{3, 1}));
}

TEST_F(BattlePhone, TheUprightPhone) {
    ui::display::DP = 2;
    bv::BattleView v = fight(6, false);
    players_turn(v);
    ASSERT_TRUE(v.players_turn());
    const ui::assets::Assets assets;
    shoot("upright_phone", [&] {
        const bv::Layout l = bv::Layout::create(v.battle.formation.with_reserve, v.battle.formation.columns, true);
        EXPECT_TRUE(l.upright);
        v.draw(l, "Custom battle", 0, assets);
        v.controls(l, false);
    });
}

}  // namespace
