// The example package in the repository checks clean and opens in both
// languages into a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "authoring/pack/check/check.hpp"
#include "authoring/pack/open/open.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/game/game.hpp"

namespace {

const std::filesystem::path EXAMPLE = std::filesystem::path(MORVEK_TEST_DATA) / ".." / ".." / "examples" / "hello-story";

TEST(PackExample, HelloStoryChecksCleanAndOpens) {
    auto files = pack::files::Files::load(EXAMPLE);
    ASSERT_TRUE(files.ok()) << files.error();
    const auto package = pack::load::Package::parse(std::move(*files)).first;
    EXPECT_EQ(pack::check::check(package).to_text(), "0 errors, 0 warnings\n");

    for (const char* lang : {"en", "ru"}) {
        auto opened = pack::open::open(EXAMPLE, std::nullopt, lang, nullptr);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(opened->map, "hello");
        EXPECT_EQ(opened->units.size(), 1u);
        EXPECT_EQ(opened->items.size(), 1u);
        auto content = std::make_shared<const rules::content::Content>(
            rules::content::Content::builtin().with_package(opened->units, opened->items));
        auto game = rules::game::Game::from_scenario(content, opened->scenario, 1);
        opened->start(game);
        ASSERT_TRUE(game.origin.has_value());
        EXPECT_EQ(std::get<rules::save::PackRef>(*game.origin).id, "hello-story");
        EXPECT_FALSE(game.won());
    }
}

}  // namespace
