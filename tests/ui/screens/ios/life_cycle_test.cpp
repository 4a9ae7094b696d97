// The life cycle over scripted frames: each moment the shell reports (sent
// to the background, ended, minimised) writes the session slot while the
// event is delivered, again at each later moment, and a second observer
// adds nothing.
#include "ui/screens/ios/life_cycle.hpp"

#include <gtest/gtest.h>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/reports/cloud_store/submitted.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/session/keeper.hpp"
#include "ui/shell/frame_script.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

namespace fs = std::filesystem;
using ui::shell::WindowChange;

rules::playthrough::Game demo() {
    static const auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    rules::playthrough::Game g = rules::playthrough::Game::create(content, 0);
    g.origin = rules::save::DemoRef{};
    return g;
}

class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override { ui::ios::detail::OBSERVING = false; }
    void TearDown() override {
        keeper.end();
        ui::ios::detail::OBSERVING = false;
    }
    // One scripted frame that reports the moment.
    void frame_with(ui::shell::HeadlessShell& shell, WindowChange change) {
        shell.set_script(ui::shell::FrameScript().window(shell.frames_begun(), change));
        shell.begin_frame();
    }
    fs::path slot() const { return rules::save::session_path(root); }

    morvek_test::TempDir tmp;
    fs::path root = tmp.path() / "saves";
    morvek_test::EnvVar dir{"MORVEK_SAVE_DIR", root.string()};
    ui::session::Keeper keeper;
};

TEST_F(LifeCycle, EachMomentWritesTheSlotWhileItIsDelivered) {
    for (const WindowChange change : {WindowChange::Background, WindowChange::Terminating, WindowChange::Minimized}) {
        ui::ios::detail::OBSERVING = false;
        ui::shell::HeadlessShell shell;
        ui::ios::observe_app_state(shell);
        rules::playthrough::Game g = demo();
        g.gold += int32_t(change);
        ui::session::Keeper k;
        k.tick(&g, true, 2.0);
        std::error_code ec;
        fs::remove(slot(), ec);
        const uint64_t pushes = morvek_test::cloud_store::submitted();
        frame_with(shell, change);
        // No barrier: written on this thread, in the event's delivery.
        EXPECT_TRUE(fs::exists(slot())) << int(change);
        EXPECT_EQ(ui::session::written_hash(), ui::session::latest_hash());
        EXPECT_GT(morvek_test::cloud_store::submitted(), pushes) << "each flush asks the cloud to push";
        shell.end_frame();
        k.end();
    }
}

TEST_F(LifeCycle, TwiceToTheBackgroundWritesTwiceAndASecondObserverAddsNothing) {
    ui::shell::HeadlessShell shell;
    ui::ios::observe_app_state(shell);
    ui::ios::observe_app_state(shell);
    rules::playthrough::Game g = demo();
    keeper.tick(&g, true, 2.0);
    uint64_t pushes = morvek_test::cloud_store::submitted();
    frame_with(shell, WindowChange::Background);
    shell.end_frame();
    EXPECT_EQ(morvek_test::cloud_store::submitted() - pushes, 1u) << "one observer, one flush";
    const std::optional<uint64_t> first = ui::session::written_hash();
    ASSERT_TRUE(first);

    // Back in play, the game changes; the next trip to the background writes it.
    g.gold += 250;
    keeper.tick(&g, true, 4.0);
    ASSERT_NE(ui::session::latest_hash(), first);
    pushes = morvek_test::cloud_store::submitted();
    frame_with(shell, WindowChange::Background);
    EXPECT_EQ(ui::session::written_hash(), ui::session::latest_hash());
    EXPECT_EQ(morvek_test::cloud_store::submitted() - pushes, 1u);
    shell.end_frame();

    // Other window changes are not moments of the life cycle.
    pushes = morvek_test::cloud_store::submitted();
    for (const WindowChange other : {WindowChange::Restored, WindowChange::Resized, WindowChange::FocusLost}) {
        frame_with(shell, other);
        shell.end_frame();
    }
    EXPECT_EQ(morvek_test::cloud_store::submitted(), pushes);
}

}  // namespace
