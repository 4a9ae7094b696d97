// The backdrop's state on a fake channel: stale, a job, its texture; a new
// key waiting for the pending job; an install change; empty answers.
#include "ui/kit/controls/menu_backdrop/menu_backdrop.hpp"

#include <gtest/gtest.h>

#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

using ui::menu_backdrop::Answer;
using ui::menu_backdrop::Key;
using ui::menu_backdrop::Sender;

struct Fake {
    ui::menu_backdrop::State state;
    std::vector<Key> started;
    std::vector<Sender> senders;
    std::vector<ui::shell::TextureId> dropped;
    bool picture = true;
    ui::shell::TextureId next = 100;

    Fake() {
        state.starter = [this](const Key& k) -> std::optional<ui::menu_backdrop::Job> {
            started.push_back(k);
            if (!picture) return std::nullopt;
            auto [tx, rx] = ui::menu_backdrop::channel();
            senders.push_back(std::move(tx));
            return ui::menu_backdrop::Job{k, std::move(rx)};
        };
        state.make = [this](const std::vector<uint8_t>&, uint32_t w, uint32_t h) {
            return std::optional<ui::chrome::Texture>(ui::chrome::Texture{next++, w, h});
        };
        state.drop = [this](const ui::chrome::Texture& t) { dropped.push_back(t.id); };
    }
    std::optional<ui::chrome::Texture> ask(const Key& k, uint64_t gen = 0) { return state.texture_for(k, gen); }
};

const Key PORTRAIT{0, 10, 256, 170, 1170, 2532}, LANDSCAPE{0, 0, 256, 192, 2532, 1170};

TEST(MenuBackdropState, AKeyStartsOneJobAndItsAnswerBecomesTheTexture) {
    Fake f;
    EXPECT_FALSE(f.ask(PORTRAIT));
    EXPECT_FALSE(f.ask(PORTRAIT)) << "nothing sent yet";
    ASSERT_EQ(f.started.size(), 1u);
    f.senders[0].send(Answer(std::vector<uint8_t>(4)));
    const auto t = f.ask(PORTRAIT);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (ui::chrome::Texture{100, 1170, 2532})) << "made at the key's target size";
    EXPECT_EQ(f.ask(PORTRAIT), t);
    EXPECT_EQ(f.started.size(), 1u);
}

TEST(MenuBackdropState, ANewKeyWaitsForThePendingJobThenStartsItsOwn) {
    Fake f;
    (void)f.ask(PORTRAIT);
    // Turned while the upright copy is made: the plain picture meanwhile.
    EXPECT_FALSE(f.ask(LANDSCAPE));
    EXPECT_FALSE(f.ask(LANDSCAPE));
    EXPECT_EQ(f.started, std::vector<Key>{PORTRAIT});
    f.senders[0].send(Answer(std::vector<uint8_t>(4)));
    EXPECT_FALSE(f.ask(LANDSCAPE));
    EXPECT_EQ(f.started, (std::vector<Key>{PORTRAIT, LANDSCAPE}));
    f.senders[1].send(Answer(std::vector<uint8_t>(4)));
    EXPECT_EQ(f.ask(LANDSCAPE), (ui::chrome::Texture{101, 2532, 1170}));
    EXPECT_EQ(f.dropped, std::vector<ui::shell::TextureId>{100}) << "the upright copy gives way";
}

TEST(MenuBackdropState, AnInstallChangeDropsTheTextureAndForgetsThePendingJob) {
    Fake f;
    (void)f.ask(PORTRAIT);
    f.senders[0].send(Answer(std::vector<uint8_t>(4)));
    ASSERT_TRUE(f.ask(PORTRAIT));
    EXPECT_FALSE(f.ask(PORTRAIT, 1));
    EXPECT_EQ(f.dropped, std::vector<ui::shell::TextureId>{100});
    ASSERT_EQ(f.started.size(), 2u) << "stale again: a job for the new install";
    EXPECT_FALSE(f.ask(PORTRAIT, 2));
    ASSERT_EQ(f.started.size(), 3u);
    f.senders[1].send(Answer(std::vector<uint8_t>(4)));  // the forgotten job's answer is never read
    EXPECT_FALSE(f.ask(PORTRAIT, 2));
    f.senders[2].send(Answer(std::vector<uint8_t>(4)));
    EXPECT_EQ(f.ask(PORTRAIT, 2), (ui::chrome::Texture{101, 1170, 2532}));
}

TEST(MenuBackdropState, AnEmptyAnswerOrAGoneSenderHoldsTheKeyAsEmpty) {
    for (const bool gone : {false, true}) {
        Fake f;
        (void)f.ask(PORTRAIT);
        if (gone) f.senders.clear();
        else f.senders[0].send(std::nullopt);
        EXPECT_FALSE(f.ask(PORTRAIT)) << gone;
        EXPECT_FALSE(f.ask(PORTRAIT)) << gone;
        EXPECT_EQ(f.started.size(), 1u) << "no new job for an empty key";
        (void)f.ask(LANDSCAPE);
        EXPECT_EQ(f.started.size(), 2u) << "another key gets one";
    }
}

TEST(MenuBackdropState, WithoutThePictureEveryCallTriesAgain) {
    Fake f;
    f.picture = false;
    EXPECT_FALSE(f.ask(PORTRAIT));
    EXPECT_FALSE(f.ask(PORTRAIT));
    EXPECT_EQ(f.started.size(), 2u);
}

TEST(MenuBackdrop, TargetsArePhysicalPixelsRoundedAndBounded) {
    EXPECT_EQ(ui::menu_backdrop::target_side(390, 3), 1170u);
    EXPECT_EQ(ui::menu_backdrop::target_side(844, 3), 2532u);
    EXPECT_EQ(ui::menu_backdrop::target_side(2.5f, 1), 3u) << "halves away from zero";
    EXPECT_EQ(ui::menu_backdrop::target_side(-4, 2), 0u);
    EXPECT_EQ(ui::menu_backdrop::target_side(std::nanf(""), 2), 0u);
    EXPECT_EQ(ui::menu_backdrop::key_of(-3, 2.9f, std::nanf(""), 1e20f, 5, 6), (Key{0, 2, 0, 4294967295u, 5, 6}));
    // On a phone of density 3: a 390 x 844 screen asks for 1170 x 2532, and
    // one that makes a side 8193 asks for nothing.
    ui::shell::HeadlessShell shell({390, 844}, 3);
    ui::shell::set_active(&shell);
    Fake f;
    ui::menu_backdrop::STATE.slot() = std::move(f.state);
    ui::menu_backdrop::State& s = ui::menu_backdrop::STATE.slot();
    std::vector<Key> asked;
    s.starter = [&](const Key& k) -> std::optional<ui::menu_backdrop::Job> {
        asked.push_back(k);
        return std::nullopt;
    };
    EXPECT_FALSE(ui::menu_backdrop::show(0, 0, 256, 192, 0, 0, 390, 844, {1, 1, 1, 1}));
    EXPECT_FALSE(ui::menu_backdrop::show(0, 0, 256, 192, 0, 0, 2731, 10, {1, 1, 1, 1}));
    EXPECT_EQ(asked, (std::vector<Key>{{0, 0, 256, 192, 1170, 2532}}));
    ui::menu_backdrop::STATE.slot() = ui::menu_backdrop::program_state();
    ui::shell::set_active(nullptr);
}

}  // namespace
