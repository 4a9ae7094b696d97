// Window art from memory: the warm list set_install builds, the art cache
// with its remembered absences and effect slots, recoloured variants, and
// the warm-up's budget and debt under a test clock.
#include "ui/kit/draw/chrome/art.hpp"

#include <gtest/gtest.h>

#include "core/diag/switches.hpp"

#include <cmath>

#include "support/env.hpp"
#include "support/ui/kit/base/clock/fixed.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::chrome {
namespace {

qm::gfx::Image pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    qm::gfx::Image img = qm::gfx::blank(1, 1);
    img.rgba[0] = r, img.rgba[1] = g, img.rgba[2] = b, img.rgba[3] = a;
    return img;
}

std::vector<std::string> keys(const std::deque<WarmItem>& q) {
    std::vector<std::string> out;
    for (const WarmItem& w : q) out.push_back(w.key);
    return out;
}

std::deque<WarmItem> warm_queue() {
    return WARM.with_borrow([](const std::deque<WarmItem>& q) { return q; });
}

// A clock that moves one millisecond each time it is read.
struct SteppingClock : qm::gfx::preload::Clock {
    mutable std::chrono::steady_clock::time_point t{};
    std::chrono::steady_clock::time_point now() const override {
        auto was = t;
        t += std::chrono::milliseconds(1);
        return was;
    }
};

class Art : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
    std::vector<uint8_t> texels(const std::optional<Texture>& t) { return shell.recording().texture(t->id)->rgba; }
};

TEST_F(Art, SetInstallWarmsTheKnownLitPicturesThenTheSortedExtras) {
    pics->put("Graphics/Windows/Win-red.lit", pixel(1, 1, 1));
    pics->put("Graphics/Windows/Win-paper.lit", pixel(1, 1, 1));
    pics->put("Graphics/Windows/Swords.ugs", pixel(1, 1, 1));  // known, not a .lit: decoded, not warmed
    pics->put("Graphics/Windows/zeta.LIT", pixel(1, 1, 1));    // extras, in byte order
    pics->put("Graphics/Windows/Alpha.lit", pixel(1, 1, 1));
    pics->put("Graphics/Windows/notes.txt", pixel(1, 1, 1));
    pics->put("Graphics/Windows/Sub/deep.lit", pixel(1, 1, 1));  // only the folder itself
    const uint64_t generation = INSTALL_GENERATION.slot();
    set_install("/memory");
    EXPECT_EQ(INSTALL_GENERATION.slot(), generation + 1);
    EXPECT_EQ(keys(warm_queue()), (std::vector<std::string>{"Windows/Win-paper.lit", "Windows/Win-red.lit",
                                                            "Windows/Alpha.lit", "Windows/zeta.LIT"}));
    EXPECT_EQ(pics->holds.size(), 4u);

    // A second install takes its holds before the old list lets go.
    pics->events.clear();
    set_install("/memory");
    ASSERT_EQ(pics->events.size(), 8u);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(pics->events[i].starts_with("hold ")) << pics->events[i];
    EXPECT_EQ(pics->holds.size(), 4u);
    EXPECT_EQ(pics->holds.begin()->second, 1);
}

TEST_F(Art, MissingArtIsLoggedOncePerKeyAndEffectUntilTheNextInstall) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(win("Nothing"));
    EXPECT_FALSE(win("Nothing"));
    EXPECT_FALSE(win_fx("Nothing", 3));
    std::string log = ::testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("Quelmarch art: Windows/Nothing.lit: ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 2u) << log;

    pics->put("Graphics/Windows/Nothing.lit", pixel(9, 9, 9));
    EXPECT_FALSE(win("Nothing"));  // still remembered
    set_install("/memory");
    EXPECT_TRUE(win("Nothing"));
}

TEST_F(Art, EffectsHaveTheirOwnSlotsAndNoArtWithoutAnInstall) {
    pics->put("Graphics/Windows/Btn1Up.lit", pixel(200, 100, 50));
    auto plain = win("Btn1Up");
    auto grey = win_fx("Btn1Up", 3);
    ASSERT_TRUE(plain && grey);
    EXPECT_NE(plain->id, grey->id);
    EXPECT_EQ(texels(plain), (std::vector<uint8_t>{200, 100, 50, 255}));
    EXPECT_EQ(texels(grey), (std::vector<uint8_t>{111, 111, 111, 255}));
    EXPECT_EQ(win("Btn1Up"), plain);
    EXPECT_EQ(pics->decodes, 2);
    EXPECT_EQ(shell.recording().texture(plain->id)->filter, shell::Filter::Linear);
    EXPECT_FALSE(win_fx("Btn1Up", 12));

    CHROME.with_borrow_mut([](auto& c) { c.reset(); });
    EXPECT_FALSE(win("Btn1Up"));
    EXPECT_FALSE(image("Windows/Btn1Up.lit"));
}

TEST_F(Art, PicturesWithoutPixelsOrUndecodableAreMissing) {
    pics->put("Graphics/Windows/Empty.lit", qm::gfx::Image{});
    pics->put_frames("Graphics/Windows/NoFrames.lit", {});
    pics->put_broken("Graphics/Windows/Broken.lit");
    qm::gfx::Image wide = qm::gfx::blank(65536, 1);
    pics->put("Graphics/Windows/Wide.lit", std::move(wide));
    ::testing::internal::CaptureStderr();
    for (const char* name : {"Empty", "NoFrames", "Broken", "Wide"}) EXPECT_FALSE(win(name)) << name;
    EXPECT_FALSE(win_scaled("Empty", {1024, 1024, 1024}, {0, 0, 0}));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Quelmarch art: Windows/Broken.lit: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Empty"), std::string::npos) << log;
}

TEST_F(Art, ScaledVariantsAreCachedByTheirNumbers) {
    EXPECT_EQ(scaled_suffix({1024, 1024, 1024}, {0, 0, 0}), "[1024, 1024, 1024][0, 0, 0]");
    EXPECT_EQ(scaled_suffix({-1, 2048, 7}, {-20, 0, 300}), "[-1, 2048, 7][-20, 0, 300]");
    pics->put("Graphics/Windows/Win-red.lit", pixel(100, 30, 200, 77));
    auto red = win_scaled("Win-red", {1024, 1024, 1024}, {-20, -40, -100});
    auto bright = win_scaled("Win-red", {2048, 1536, -1024}, {0, 0, 300});
    ASSERT_TRUE(red && bright);
    EXPECT_EQ(texels(red), (std::vector<uint8_t>{80, 0, 100, 77}));
    EXPECT_EQ(texels(bright), (std::vector<uint8_t>{200, 45, 100, 77}));
    EXPECT_EQ(win_scaled("Win-red", {1024, 1024, 1024}, {-20, -40, -100}), red);
    EXPECT_EQ(pics->decodes, 2);
    CHROME.with_borrow(
        [](const auto& c) { EXPECT_TRUE(c->art.contains("Windows/Win-red.lit#[1024, 1024, 1024][-20, -40, -100]")); });
}

TEST_F(Art, WarmUpKeepsItsBudgetAndSendsUndecodedPicturesBack) {
    for (const char* n : {"Win-paper", "Win-marble", "Win-red", "Win2a", "Castle"})
        pics->put("Graphics/Windows/" + std::string(n) + ".lit", pixel(1, 2, 3));
    set_install("/memory");
    pics->not_ready.push_back(warm_queue().front().file);  // Win-paper still decoding
    SteppingClock clock;
    // Reads at 0 (start); at 1, 4 and 7 an upload may start, each timed by
    // two reads; 10 reaches the 10 ms budget, 11 ends.
    EXPECT_EQ(warm(10.0, clock), 11.0);
    // The one still decoding stays ahead of the one not reached.
    EXPECT_EQ(keys(warm_queue()), (std::vector<std::string>{"Windows/Win-paper.lit", "Windows/Castle.lit"}));
    CHROME.with_borrow([](const auto& c) {
        EXPECT_EQ(c->art.at("Windows/Win-red.lit")[0].state, ArtSlot::Loaded);
        EXPECT_FALSE(c->art.contains("Windows/Castle.lit"));
    });
    EXPECT_EQ(pics->holds.size(), 2u);  // the uploaded ones were released

    // Under the fixed clock nothing is warmed ahead: the shots draw what they
    // draw without the decoders' pace in it.
    pics->not_ready.clear();
    morvek_test::FixedClock fixed;
    EXPECT_EQ(warm(4.0, clock), 0.0);
    EXPECT_EQ(warm_queue().size(), 2u);
    CHROME.with_borrow([](const auto& c) { EXPECT_FALSE(c->art.contains("Windows/Castle.lit")); });
}

// While profiling, an upload of 5 ms or more says which picture it was.
TEST_F(Art, ASlowWarmUploadIsLoggedWhileProfiling) {
    struct SlowClock : qm::gfx::preload::Clock {
        mutable std::chrono::steady_clock::time_point t{};
        std::chrono::steady_clock::time_point now() const override {
            auto was = t;
            t += std::chrono::milliseconds(6);
            return was;
        }
    };
    pics->put("Graphics/Windows/Win-paper.lit", pixel(1, 2, 3));
    set_install("/memory");
    diag::set_forced_profile(true);
    ::testing::internal::CaptureStderr();
    SlowClock clock;
    (void)warm(100.0, clock);
    const std::string log = ::testing::internal::GetCapturedStderr();
    diag::set_forced_profile(false);
    EXPECT_NE(log.find("] slow texture warm: Graphics/Windows/Win-paper.lit 6.0 ms\n"), std::string::npos) << log;
    EXPECT_TRUE(warm_queue().empty());
}

}  // namespace
}  // namespace ui::chrome

namespace ui::chrome {
namespace {

class ArtExtras : public ::testing::Test, public morvek_test::ArtScreen {
protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
    std::vector<uint8_t> texels(const Texture& t) { return shell.recording().texture(t.id)->rgba; }
};

TEST_F(ArtExtras, SpellIconsTakeTheirOffsetsThenGlow) {
    pics->put("Graphics/Spells/Fire.lit", pixel(100, 50, 200));
    auto icon = spell_icon("Fire", {10, -5, 300});
    ASSERT_TRUE(icon);
    // (90, 55, 0) after the offsets, then coloured transparency over 90.
    EXPECT_EQ(texels(*icon), (std::vector<uint8_t>{255, 155, 0, 90}));
    EXPECT_EQ(spell_icon("Fire", {10, -5, 300}), icon);
    EXPECT_NE(spell_icon("Fire", {0, 0, 0})->id, icon->id);
    CHROME.with_borrow([](const auto& c) { EXPECT_TRUE(c->art.contains("Spells/Fire.lit#10,-5,300")); });
}

TEST_F(ArtExtras, EffectFramesFollowThePhase) {
    struct Case {
        float phase;
        size_t frame;
    };
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.49f, 1}, Case{1.0f, 3}, Case{7, 3}, Case{std::nanf(""), 0}})
        EXPECT_EQ(effect_frame(4, c.phase), c.frame) << c.phase;
    // Additive frames (transparent but coloured) glow as effect 2 makes them.
    std::vector<qm::gfx::Image> frames;
    for (uint8_t i = 1; i <= 4; ++i) frames.push_back(pixel(uint8_t(40 * i), 0, 0, 0));
    frames.back() = qm::gfx::blank(2, 4);
    frames.back().rgba[0] = 7;
    pics->put_frames("Graphics/Battle/Fire.ugs", frames);
    EXPECT_FALSE(effect("Battle/Missing.ugs", {1, 1, 1, 1}, 0, 0, 10, 0));
    EXPECT_TRUE(effect("Battle/Fire.ugs", {1, 1, 1, 1}, 50, 50, 10, 1.0f));
    shell.gpu().flush();
    const auto& q = shell.recording().quads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rect, (shell::Rect{45, 40, 10, 20}));  // the last frame, 2 x 4, centred
    const auto* first = shell.recording().texture(q[0].texture - 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rgba, (std::vector<uint8_t>{255, 0, 0, 40}));
    EXPECT_EQ(pics->decodes, 1);  // the missing one was never found
    EXPECT_TRUE(effect("Battle/Fire.ugs", {1, 1, 1, 1}, 50, 50, 10, -3));
    EXPECT_EQ(pics->decodes, 1);  // cached
}

TEST_F(ArtExtras, CreditsNeedBothPicturesAtOneSize) {
    qm::gfx::Image colour = qm::gfx::blank(2, 1), alpha = qm::gfx::blank(2, 1);
    colour.rgba = {10, 20, 30, 0, 40, 50, 60, 7};
    alpha.rgba = {5, 200, 9, 0, 0, 0, 0, 255};
    pics->put("Graphics/Windows/Credits_Color.lit", colour);
    EXPECT_FALSE(make_credits());
    pics->put("Graphics/Windows/Credits_Alpha.lit", qm::gfx::blank(3, 1));
    EXPECT_FALSE(make_credits());
    pics->put("Graphics/Windows/Credits_Alpha.lit", alpha);
    auto credits = make_credits();
    ASSERT_TRUE(credits);
    EXPECT_EQ(texels(credits->colour), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(texels(credits->mask), (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 0, 0}));
}

TEST_F(ArtExtras, MaskedPicturesFailSilently) {
    pics->put("Graphics/Windows/army-alpha.lit", pixel(1, 2, 3));
    pics->put_broken("Graphics/Windows/Broken.lit");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(win_masked("army-alpha")->rgba, (std::vector<uint8_t>{1, 2, 3, 255}));
    EXPECT_FALSE(win_masked("Broken"));
    EXPECT_FALSE(win_masked("Nothing"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace ui::chrome
