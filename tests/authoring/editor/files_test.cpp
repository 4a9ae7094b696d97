// The editor's file layer: typed names, the save plan and its questions,
// letter-case matches and folder listings.
#include "authoring/editor/files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "core/platform/folders.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"

namespace editor::files {
namespace {

namespace fs = std::filesystem;
using Kind = SaveBlock::Kind;

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(MapFiles, TypedNamesBecomeFileNamesOrSayWhyNot) {
    struct Case {
        std::string typed, want;
    };
    const std::vector<Case> cases{
        {" Castle.qmm ", "Castle.QMm"},
        {"Castle.QMM.qmm", "Castle.QMM.QMm"},
        {"Castle", "Castle.QMm"},
        {"Замок у реки", "Замок у реки.QMm"},
        {"", "type a name for the map"},
        {"   ", "type a name for the map"},
        {".", "type a name for the map"},
        {"..", "type a name for the map"},
        {" .qmm", "type a name for the map"},
        {"a/b", "a map name cannot contain '/'"},
        {"a\\b", "a map name cannot contain '\\'"},
        {"what?", "a map name cannot contain '?'"},
        {"x\"y", "a map name cannot contain '\"'"},
        {"tab\there", "a map name cannot contain '\\t'"},
        {"next\xC2\x85line", "a map name cannot contain '\\u{85}'"},
        {"bell\x07", "a map name cannot contain '\\u{7}'"},
        {std::string(196, 'a'), std::string(196, 'a') + ".QMm"},
        {std::string(197, 'a'), "the map name is too long"},
    };
    for (const auto& c : cases) {
        auto r = file_name(c.typed);
        const std::string got = r ? *r : r.error().text();
        EXPECT_EQ(got, c.want) << "typed \"" << c.typed << "\"";
        if (!r) {
            EXPECT_EQ(r.error().kind, Kind::Invalid);
        }
    }
}

TEST(MapFiles, ThePlanAsksWhatItMust) {
    morvek_test::TempDir dir("editor-files");
    const fs::path user = dir / "user", game = dir / "game";
    fs::create_directories(user);
    fs::create_directories(game);
    touch(user / "Mine.QMm");
    touch(user / "Other.QMm");
    touch(game / "MAP.QMM");
    struct Case {
        std::string typed;
        bool into_game;
        Confirmations yes;
        std::optional<Kind> block;  // none: saved at `target`
        fs::path target;
    };
    const fs::path current = user / "Mine.QMm";
    const std::vector<Case> cases{
        {"Mine", false, {}, {}, user / "Mine.QMm"},  // its own file: no question
        {"Other", false, {}, Kind::Replace, user / "Other.QMm"},
        {"Other", false, {.replace = true}, {}, user / "Other.QMm"},
        {"Fresh", false, {}, {}, user / "Fresh.QMm"},
        {"Fresh", true, {}, Kind::IntoGame, game / "Fresh.QMm"},  // always asked first
        {"Fresh", true, {.into_game = true}, {}, game / "Fresh.QMm"},
        {"Map", true, {.into_game = true}, Kind::ReplaceShipped, game / "MAP.QMM"},  // the case found
        {"Map", true, {.into_game = true, .replace_in_game = true}, {}, game / "MAP.QMM"},
        {"a|b", false, {}, Kind::Invalid, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + (c.into_game ? " into the game" : ""));
        auto r = plan_save(c.typed, c.into_game, user, game, current, c.yes);
        if (c.block) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().kind, *c.block);
            if (*c.block != Kind::Invalid) {
                EXPECT_EQ(r.error().path, c.target);
            }
        } else {
            ASSERT_TRUE(r.ok()) << r.error().text();
            EXPECT_EQ(*r, c.target);
        }
    }
    EXPECT_EQ(plan_save("Fresh", true, user, std::nullopt, std::nullopt, {}).error().kind, Kind::NoFolder);
    EXPECT_EQ(plan_save("Fresh", false, std::nullopt, game, std::nullopt, {}).error().text(),
              "there is no folder to save into");
    EXPECT_EQ(SaveBlock({Kind::Replace, {}, "/m/A.QMm"}).text(), "/m/A.QMm already exists. Replace it?");
}

TEST(MapFiles, CaseMatchesAndListingsSkipWhatTheyCannotRead) {
    morvek_test::TempDir dir("editor-files");
    touch(dir / "a.QMM");
    touch(dir / "B.qmm");
    touch(dir / "c.txt");
    touch(dir / "\xFF\xFE.qmm");  // not UTF-8
    fs::create_directories(dir / "folder.qmm");
    const auto listed = list_dir(dir.path());
    std::vector<std::string> names;
    for (const auto& m : listed) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "\xEF\xBF\xBD\xEF\xBF\xBD"}));
    EXPECT_TRUE(list_dir(dir / "missing").empty());

    EXPECT_EQ(existing_case(dir.path(), "A.qmm"), dir / "a.QMM");
    EXPECT_EQ(existing_case(dir.path(), "b.QMm"), dir / "B.qmm");
    EXPECT_EQ(existing_case(dir.path(), "d.QMm"), std::nullopt);
    EXPECT_EQ(existing_case(dir / "missing", "a.QMM"), std::nullopt);
}

TEST(MapFiles, TheUsersMapsFolder) {
    {
        morvek_test::EnvVar set("MORVEK_MAPS_DIR", "/somewhere/maps");
        EXPECT_EQ(user_maps_dir(), fs::path("/somewhere/maps"));
    }
    for (const std::optional<std::string>& v : {std::optional<std::string>(), std::optional<std::string>("")}) {
        morvek_test::EnvVar unset("MORVEK_MAPS_DIR", v);
        const auto app = platform::app_dir();
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(user_maps_dir(), *app / "maps");
    }
}

}  // namespace
}  // namespace editor::files
