// Spell pictures: the integer composition against a float reference and
// hand-worked pixels, the lit brightening, the run-long cache that never
// retries a missing layer, which badges a unit shows, the popup's flip at
// the screen's edges and the frame's one popup.
#include "ui/kit/controls/spell_badges/spell_badges.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/rules/content/content.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/base/display/kept_display.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/frame_task.hpp"

namespace {

using qm::gfx::Image;
using ui::spell_badges::BadgeArt;

Image filled(uint32_t w, uint32_t h, std::array<uint8_t, 4> px) {
    Image i;
    i.width = w;
    i.height = h;
    for (size_t n = 0; n < size_t(w) * h; ++n) i.rgba.insert(i.rgba.end(), px.begin(), px.end());
    return i;
}

Image noise(std::mt19937& rng, uint32_t w, uint32_t h) {
    Image i;
    i.width = w;
    i.height = h;
    for (size_t n = 0; n < size_t(w) * h * 4; ++n) i.rgba.push_back(uint8_t(rng() & 0xFF));
    return i;
}

std::array<int, 4> px(const Image& i, uint32_t x, uint32_t y) {
    if (x >= i.width || y >= i.height) return {0, 0, 0, 0};
    const uint8_t* p = &i.rgba[(size_t(y) * i.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The composition as the formulas read in real numbers.
std::pair<std::vector<double>, std::vector<double>> reference(const std::vector<Image>& layers, const BadgeArt& a) {
    std::vector<double> L(100 * 100 * 4, 0.0), S(22 * 22 * 4, 0.0);
    for (uint32_t y = 0; y < 100; ++y)
        for (uint32_t x = 0; x < 100; ++x) {
            double* q = &L[(y * 100 + x) * 4];
            for (const Image& l : layers)
                for (int c = 0; c < 3; ++c) q[c] = std::min(q[c] + px(l, x, y)[c], 255.0);
            for (int c = 0; c < 3; ++c) q[c] = std::max(q[c] - px(a.icon_mask, x, y)[c], 0.0);
            const double m = std::floor(px(a.frame_alpha, x, y)[0] / 8.0);
            for (int c = 0; c < 3; ++c) q[c] = std::min(q[c] * (31 - m) / 31 + px(a.frame, x, y)[c], 255.0);
            // The frame's own opacity is a whole value before the icon's is added.
            const double w = std::floor(m * 255 / 31);
            q[3] = w + px(a.icon_alpha, x, y)[0] * (255 - w) / 255;
        }
    for (uint32_t y = 0; y < 22; ++y)
        for (uint32_t x = 0; x < 22; ++x) {
            double* q = &S[(y * 22 + x) * 4];
            if (x >= 1 && x <= 20 && y >= 1 && y <= 20)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (uint32_t by = 5 * y - 5; by < 5 * y; ++by)
                        for (uint32_t bx = 5 * x - 5; bx < 5 * x; ++bx) sum += std::floor(L[(by * 100 + bx) * 4 + c]);
                    q[c] = sum / 25;
                }
            if (x < a.si_mask.width && y < a.si_mask.height) {
                const auto mk = px(a.si_mask, x, y);
                if (!(mk[0] >= 248 && mk[1] >= 248 && mk[2] >= 248))
                    for (int c = 0; c < 3; ++c) q[c] = mk[c];
            } else {
                q[0] = q[1] = q[2] = 0;
            }
            const auto b = px(a.si_border, x, y);
            for (int c = 0; c < 3; ++c) q[c] = (b[c] * b[3] + (255 - b[3]) * std::floor(q[c])) / 255;
            q[3] = px(a.si_alpha, x, y)[0];
        }
    return {S, L};
}

TEST(Compose, WithinOneOfTheRealNumberReferenceOnRandomLayers) {
    std::mt19937 rng(54);
    for (int round = 0; round < 6; ++round) {
        std::vector<Image> layers;
        for (int i = 0; i < 3; ++i) layers.push_back(noise(rng, 60 + rng() % 60, 60 + rng() % 60));
        BadgeArt a{noise(rng, 100, 100), noise(rng, 100, 100), noise(rng, 100, 100), noise(rng, 100, 100),
                   noise(rng, 22, 22),   noise(rng, 22, 22),   noise(rng, 20, 22)};
        const auto [S, L] = ui::spell_badges::compose(layers, a);
        const auto [rs, rl] = reference(layers, a);
        ASSERT_EQ(L.width, 100u);
        ASSERT_EQ(S.width, 22u);
        double worst = 0;
        size_t where = 0;
        for (size_t i = 0; i < rl.size(); ++i)
            if (std::abs(L.rgba[i] - rl[i]) > worst) worst = std::abs(L.rgba[i] - rl[i]), where = i;
        EXPECT_LE(worst, 1.0) << round << " large, byte " << where;
        worst = 0;
        for (size_t i = 0; i < rs.size(); ++i)
            if (std::abs(S.rgba[i] - rs[i]) > worst) worst = std::abs(S.rgba[i] - rs[i]), where = i;
        EXPECT_LE(worst, 1.0) << round << " small, byte " << where;
    }
}

TEST(Compose, HandWorkedPixels) {
    // One layer of 200 red over a frame alpha of 100 (m = 12) and a frame of 10.
    const Image layer = filled(100, 100, {200, 0, 0, 255});
    BadgeArt a{filled(100, 100, {0, 0, 0, 0}),       filled(100, 100, {128, 0, 0, 0}),
               filled(100, 100, {10, 10, 10, 0}),    filled(100, 100, {100, 0, 0, 0}),
               filled(22, 22, {255, 255, 255, 255}), filled(0, 0, {0, 0, 0, 0}),
               filled(22, 22, {77, 0, 0, 0})};
    const auto [S, L] = ui::spell_badges::compose(std::span(&layer, 1), a);
    // ((31 - 12) * 200 * 8457 >> 18) + 10 = 122 + 10; w = 12 * 2156535 >> 18 = 98;
    // alpha 98 + 128 * 157 * 32897 / 8388608 = 98 + 78.
    EXPECT_EQ(px(L, 50, 50), (std::array<int, 4>{132, 10, 10, 176}));
    // The mask is white: the average shows; the border is empty; alpha from si-alpha.
    EXPECT_EQ(px(S, 5, 5), (std::array<int, 4>{132, 10, 10, 77}));
    EXPECT_EQ(px(S, 0, 0), (std::array<int, 4>{0, 0, 0, 77})) << "the frame row keeps zero";
    // Full frame alpha (m = 31) shows the frame alone, opaque.
    a.frame_alpha = filled(100, 100, {255, 0, 0, 0});
    EXPECT_EQ(px(ui::spell_badges::compose(std::span(&layer, 1), a).second, 3, 3),
              (std::array<int, 4>{10, 10, 10, 255}));
}

TEST(Compose, TheLitPictureBrightens) {
    Image i = filled(1, 1, {186, 187, 0, 9});
    const Image lit = ui::spell_badges::brightened(i);
    EXPECT_EQ(px(lit, 0, 0), (std::array<int, 4>{254, 255, 0, 9}));
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        screen_.open();
        for (std::string_view n : ui::spell_badges::BADGE_ART)
            screen_.pics->put("Graphics/Windows/" + std::string(n) + ".lit", filled(100, 100, {50, 50, 50, 255}));
        screen_.pics->put("Graphics/Spells/fire.lit", filled(100, 100, {200, 60, 20, 255}));
        ui::spell_badges::forget();
    }
    void TearDown() override {
        ui::spell_badges::forget();
        screen_.close();
    }
    static qm::data::SpellDef spell(int32_t id, const char* layer) {
        qm::data::SpellDef s;
        s.id = id;
        s.name = "Fire";
        s.cost_mana = 5;
        s.icons[0].icon = layer;
        return s;
    }
    morvek_test::ArtScreen screen_;
};

TEST_F(Pictures, AMissingLayerFailsOnceAndIsNeverRetried) {
    const auto good = spell(1, "fire"), bad = spell(2, "frost");
    ASSERT_TRUE(std::holds_alternative<ui::spell_badges::Pair>(ui::spell_badges::pictures(good)));
    EXPECT_TRUE(ui::spell_badges::draw_picture(good, {0, 0, 50, 50}));
    EXPECT_TRUE(std::holds_alternative<ui::spell_badges::Failed>(ui::spell_badges::pictures(bad)));
    const int decodes = screen_.pics->decodes;
    screen_.pics->put("Graphics/Spells/frost.lit", filled(100, 100, {0, 0, 200, 255}));
    EXPECT_TRUE(std::holds_alternative<ui::spell_badges::Failed>(ui::spell_badges::pictures(bad)));
    EXPECT_FALSE(ui::spell_badges::draw_picture(bad, {0, 0, 50, 50}));
    EXPECT_EQ(screen_.pics->decodes, decodes) << "no second try";
    EXPECT_TRUE(std::holds_alternative<ui::chrome::Texture>(ui::spell_badges::lit_picture(good)));
}

TEST(Badges, TheFirstFourThatQualify) {
    rules::content::Content c;
    for (int32_t id = 1; id <= 6; ++id) {
        qm::data::SpellDef s;
        s.id = id;
        s.cost_mana = id == 2 ? 0 : 5;
        c.spells.push_back(s);
    }
    using rules::units::SpellSlot;
    const std::vector<std::optional<SpellSlot>> slots = {SpellSlot{1, 100}, SpellSlot{2, 200}, SpellSlot{3, 50},
                                                         std::nullopt,      SpellSlot{4, 51},  SpellSlot{99, 300},
                                                         SpellSlot{5, 90},  SpellSlot{6, 90},  SpellSlot{1, 90}};
    std::vector<size_t> picked;
    for (const auto& [slot, spell] : ui::spell_badges::shown(slots, 50, c)) picked.push_back(slot);
    EXPECT_EQ(picked, (std::vector<size_t>{0, 4, 6, 7})) << "mana cost 0, ending now and unknown spells left out";
}

TEST(Popup, FlipsAtTheRightAndBottomEdges) {
    const morvek_test::KeptDisplay kept_display;
    ui::chrome::K_OVERRIDE.slot() = 1.0f;
    ui::display::DP = 0;
    const ui::shell::Size screen{1280, 800};
    const float g = 0.9375f;
    const auto r = ui::spell_badges::popup_rect(100, 100, 394, 120, screen);
    EXPECT_FLOAT_EQ(r.x, std::round(100 + 21 * g));
    EXPECT_FLOAT_EQ(r.y, std::round(100 + 37 * g));
    const auto edge = ui::spell_badges::popup_rect(1200, 760, 394, 120, screen);
    EXPECT_FLOAT_EQ(edge.x, std::round(1200 - 21 * g - 394));
    EXPECT_FLOAT_EQ(edge.y, std::round(760 - 37 * g - 120));
    ui::chrome::K_OVERRIDE.slot().reset();
}

TEST(Popup, FlushDrawsTheOneQueuedPopupAndEmptiesIt) {
    ui::shell::HeadlessShell shell;
    ui::shell::set_active(&shell);
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        ui::frame_input::begin_frame();
        ui::spell_badges::flush();
        const size_t empty = shell.recording().quads().size();
        EXPECT_EQ(empty, 0u) << "nothing queued, nothing drawn";
        qm::data::SpellDef s;
        s.name = "Haste";
        ui::spell_badges::PENDING.slot() = ui::spell_badges::Hint{s, 90, 0};
        ui::spell_badges::flush();
        EXPECT_FALSE(ui::spell_badges::PENDING.slot().has_value());
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    ui::shell::set_active(nullptr);
}

}  // namespace
