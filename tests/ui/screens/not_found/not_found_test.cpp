// The help when no install is found: the missing files shown, long links
// cut to fit, the unpack offer only with an archive, the guide and chat
// buttons and the reserve on an upright phone, and no block while the game
// downloads by itself.
#include "ui/screens/not_found/not_found.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/problem.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/screens/mobile/archives.hpp"
#include "services/mirror/identity.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"
#include "ui/kit/controls/widgets/quiet_fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/screens/main_menu/main_menu.hpp"

namespace {

namespace not_found = ui::not_found;

std::vector<std::string> names(size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) out.push_back("f" + std::to_string(i));
    return out;
}

bool has_action(const not_found::Block& b, not_found::Action a) {
    for (const auto& row : b.rows)
        for (const auto& button : row)
            if (button.action == a) return true;
    return false;
}

TEST(NotFound, FiveMissingFilesAreNamedAndMoreAreCut) {
    struct Case {
        size_t missing;
        const char* line;
    };
    for (const Case c : {Case{7, "Missing game files: f0, f1, f2, f3, f4 …"},
                         Case{5, "Missing game files: f0, f1, f2, f3, f4"}, Case{1, "Missing game files: f0"}}) {
        qm::install::set_problem(qm::install::Problem::missing_files("/q", names(c.missing)));
        EXPECT_EQ(not_found::paragraphs(false).back(), c.line);
    }
    qm::install::set_problem(std::nullopt);
    EXPECT_EQ(not_found::paragraphs(false).front(),
              "Morvek plays your own copy of Quelmarch: version 1.8 with Hearthmend 1.2.");
    EXPECT_EQ(not_found::paragraphs(true).front(), "Version 1.8 with Hearthmend 1.2.");
}

TEST(NotFound, ALineWiderThanTheBlockIsCutIntoPiecesThatFit) {
    morvek_test::load_fonts_quietly();
    const std::string link = "https://example.org/" + std::string(300, 'x') + "/Мир.zip";
    const float width = 200, size = 16;
    const auto pieces = not_found::break_wide(link, width, size);
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const auto& p : pieces) {
        EXPECT_LE(ui::widgets::measure(p, size).width, width) << p;
        EXPECT_FALSE(p.empty());
        joined += p;
    }
    EXPECT_EQ(joined, link);
    EXPECT_EQ(not_found::break_wide("W", 0.5f, size), std::vector<std::string>{"W"}) << "at least one character";
}

TEST(NotFound, TheUnpackOfferAndTheFoundLineNeedAnArchive) {
    morvek_test::load_fonts_quietly();
    ui::mobile::ARCHIVES.slot().clear();
    auto b = not_found::block(false, 1, 480, 740, 800, 0);
    EXPECT_FALSE(has_action(b, not_found::Action::Unpack));
    for (const auto& l : b.lines) EXPECT_EQ(l.find("Found:"), std::string::npos) << l;
    ui::mobile::snapshot_archives("game.zip", false, 0);
    b = not_found::block(false, 1, 480, 740, 800, 0);
    EXPECT_TRUE(has_action(b, not_found::Action::Unpack));
    EXPECT_NE(std::find(b.lines.begin(), b.lines.end(), "Found: game.zip"), b.lines.end());
    ui::mobile::snapshot_archives("game.zip", true, 37);
    const auto lines = not_found::paragraphs(false);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Unpacking… 37%"), lines.end());
    EXPECT_FALSE(ui::mobile::unpack_offered()) << "not while unpacking";
    ui::mobile::ARCHIVES.slot().clear();
    ui::mobile::UNPACK.slot() = ui::mobile::Idle{};
    ui::mobile::FAKED.slot() = false;
}

// While the game downloads by itself its own window tells the story: the
// help stays away until that is decided.
TEST(NotFound, TheBlockIsHiddenWhileTheGameDownloadsByItself) {
    morvek_test::load_fonts_quietly();
    using ui::game_import::Auto;
    for (const auto& [decision, drawn] : {std::pair{Auto::WaitingForCatalog, false},
                                          std::pair{Auto::CatalogShown, false}, std::pair{Auto::Decided, true}}) {
        ui::shell::HeadlessShell shell({1280, 800});
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            ui::game_import::AUTO.slot() = decision;
            not_found::menu_not_found(true);
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        EXPECT_EQ(!shell.recording().quads().empty() || !shell.recording().meshes().empty(), drawn) << int(decision);
    }
    ui::game_import::AUTO.slot() = Auto::Undecided;
}

TEST(NotFound, UprightPhoneKeepsNoGuideOrChatAndReservesItsHeightOnlyUpright) {
    morvek_test::load_fonts_quietly();
    const float dp = ui::display::DP;
    ui::display::DP = 1.5f;
    const auto in_frame = [](ui::shell::Size size, const std::function<void()>& body) {
        ui::shell::HeadlessShell shell(size);
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            body();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
    };
    in_frame({540, 960}, [] {
        const auto b = not_found::block(true, 0.5f, 540 - 16, 960, 960, 1.5f);
        EXPECT_FALSE(has_action(b, not_found::Action::Guide));
        EXPECT_FALSE(has_action(b, not_found::Action::Chat));
        EXPECT_GT(not_found::upright_reserve(0.5f), 0);
    });
    in_frame({960, 540}, [] { EXPECT_EQ(not_found::upright_reserve(0.5f), 0) << "sideways"; });
    ui::display::DP = dp;
}

// A dense upright phone's chips stand taller than the strip kept for them:
// the title's ovals still end above the chips, the help's block above them.
TEST(NotFound, OnADenseUprightPhoneTheOvalsEndAboveTheChips) {
    morvek_test::load_fonts_quietly();
    const float dp = ui::display::DP;
    for (const float density : {1.5f, 3.0f}) {
        SCOPED_TRACE(density);
        ui::display::DP = density;
        ui::shell::HeadlessShell shell({540, 960});
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            (void)ui::main_menu::frame(false, true, {}, std::nullopt, false);
            const ui::main_menu::MenuLayout m = ui::main_menu::upright_menu();
            EXPECT_TRUE(m.active);
            EXPECT_LE(m.ovals[4].y + m.ovals[4].h, m.chips_top);
            EXPECT_GE(m.ovals[0].y, ui::main_menu::BLOCK_RESERVE.slot()) << "below the help";
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
    }
    ui::display::DP = dp;
}

// The archive's link, the guide and the chat come from the project's
// setting: a build without an account keeps the steps and leaves the link,
// its two buttons, the guide and the chat out; one without a chat has no
// chat button.
TEST(NotFound, WithoutAProjectAccountTheStepsStayAndTheLinkGoes) {
    morvek_test::load_fonts_quietly();
    const auto link_shown = [] {
        bool line = false;
        for (const std::string& p : not_found::paragraphs(false)) line = line || p.starts_with("The file: https://");
        const auto b = not_found::block(false, 1, 600, 800, 800, 0);
        return std::tuple{line, has_action(b, not_found::Action::OpenLink), has_action(b, not_found::Action::CopyLink),
                          has_action(b, not_found::Action::Guide), has_action(b, not_found::Action::Chat)};
    };
    for (const bool chat : {true, false}) {
        auto parsed = mirror::parse_identity(chat ? "account=acme own=own.acme.test chat=chat.acme.test/join"
                                                  : "account=acme own=own.acme.test");
        ASSERT_TRUE(parsed) << parsed.error();
        mirror::Identity id = std::move(parsed).value();
        id.game.addresses = {"https://site.test/morvek-test/morvek-community/releases/download/game/game.zip"};
        morvek_test::UseIdentity with(std::move(id));
        EXPECT_EQ(link_shown(), std::tuple(true, true, true, true, chat));
        EXPECT_EQ(not_found::links::site(), "https://acme.github.io/morvek/");
        EXPECT_EQ(not_found::links::chat(), chat ? "https://chat.acme.test/join" : "");
    }
    morvek_test::UseIdentity none{mirror::Identity{}};
    EXPECT_EQ(link_shown(), std::tuple(false, false, false, false, false));
    EXPECT_EQ(not_found::links::site(), "");
    bool steps = false;
    bool no_button = false;
    for (const std::string& p : not_found::paragraphs(false)) {
        steps = steps || p.starts_with("2. Do not unpack it yourself: Morvek unpacks the .zip.");
        no_button = no_button || p == "1. Download the game's archive from where you bought the game: one .zip.";
        EXPECT_EQ(p.find("«Open the link»"), std::string::npos) << "no such button here: " << p;
    }
    EXPECT_TRUE(steps);
    EXPECT_TRUE(no_button);
}

}  // namespace
