// Which mod a save needs: installed mods whose layered tables cover the
// save's lacking ids, the need with and without a recorded mod, the
// download's size in a language and the offer that follows.
#include "services/hub/save_mod/save_mod.hpp"

#include <gtest/gtest.h>

#include "services/hub/guards.hpp"
#include "services/hub/mods/manifest.hpp"
#include "formats/qm/install/synthetic.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace sm = hub::save_mod;
namespace th = morvek_test::hub;
using V = std::vector<std::string>;

TEST(SaveMod, InstalledModsWhoseLayersCoverTheSaveAndTheNeedThatFollows) {
    morvek_test::TempDir dir{"save-mod"};
    const fs::path base = dir.path() / "base", hub = dir.path() / "hub", more = dir.path() / "more";
    testtree::SyntheticInstall small;
    small.write_to(base);  // units 1..3, items 101..102
    testtree::SyntheticInstall big;
    big.units = 5;
    big.items = 4;
    big.write_to(more);
    hub::Installed list;
    const auto mod = [&](const std::string& id, V requires_, bool tables) {
        // Names in another letter case than the base's: the layers are read ignoring case.
        if (tables)
            for (const auto& [to, from] :
                 {std::pair{"rus_units.ini", "Rus_Units.ini"}, std::pair{"RUS_ARTEFACTS.INI", "Rus_Artefacts.ini"}})
                th::put(hub::mods::mod_files_dir(hub, id) / to, morvek_test::read_file(more / from));
        fs::create_directories(hub::mods::mod_files_dir(hub, id));
        hub::InstalledEntry e;
        e.version = "1";
        e.kind = hub::Kind::Mod;
        e.requires_ = std::move(requires_);
        list.entries[id] = e;
    };
    mod("big", {}, true);
    mod("over", {"big"}, false);  // its tables come from the mod below it
    mod("plain", {}, false);
    mod("loop", {"loop"}, true);
    ASSERT_TRUE(hub::save_installed(hub, list));

    const sm::Ids lacking{{4, 5}, {103}};
    EXPECT_EQ(sm::installed_matching(hub, base, lacking), (V{"big", "over"}));
    EXPECT_EQ(sm::installed_matching(hub, base, {{4}, {}}), (V{"big", "over"}));
    EXPECT_EQ(sm::installed_matching(hub, base, {{9}, {}}), V{});
    EXPECT_EQ(sm::installed_matching(hub, base, {}), (V{"big", "over", "plain"})) << "nothing lacking is covered";

    EXPECT_TRUE(sm::covers({}, {}));
    EXPECT_TRUE(sm::covers({{1, 2}, {7}}, {{2, 2}, {}}));
    EXPECT_FALSE(sm::covers({{1, 2}, {}}, {{}, {7}}));
    EXPECT_EQ(sm::need(std::nullopt, {"big"}), sm::Need(sm::Guessed{"big"}));
    EXPECT_EQ(sm::need(std::nullopt, {"big", "over"}), sm::Need(sm::Unidentified{}));
    EXPECT_EQ(sm::need(std::nullopt, {}), sm::Need(sm::Unidentified{}));
    EXPECT_EQ(sm::need(rules::save::SaveMod{"x", "2"}, {"big"}), sm::Need(sm::Recorded{"x", "2"}));
    EXPECT_EQ(sm::need(rules::save::SaveMod{"x", "2"}, {}), sm::Need(sm::Recorded{"x", "2"}));
}

TEST(SaveMod, DownloadSizesAndOffers) {
    const auto f = [](const char* name, std::uint64_t size, std::optional<std::string> lang) {
        hub::FileRef r = th::file_ref("p/" + std::string(name), name, "x");
        r.size = size;
        r.lang = std::move(lang);
        return r;
    };
    hub::Catalog c;
    c.entries = {th::entry("both", hub::Kind::Mod, {f("a", 1, {}), f("b", 10, "ru"), f("c", 100, "en")}),
                 th::entry("ru-only", hub::Kind::Mod, {f("a", 1, {}), f("b", 10, "ru")}),
                 th::entry("needs", hub::Kind::Mod, {f("d", 1000, {})}, {"both"}),
                 th::entry("lost", hub::Kind::Mod, {f("d", 1, {})}, {"gone"}),
                 th::entry("map", hub::Kind::Map, {f("m", 5, {})}),
                 th::entry("huge", hub::Kind::Mod, {f("h", UINT64_MAX - 1, {}), f("i", 5, {})})};
    hub::Installed none, has_both;
    has_both.entries["both"] = {};
    struct Case {
        const char* id;
        const char* lang;
        const hub::Installed* installed;
        std::optional<std::uint64_t> size;
    };
    for (const Case& k :
         {Case{"both", "en", &none, 101}, Case{"both", "ru", &none, 11}, Case{"ru-only", "en", &none, 11},
          Case{"needs", "en", &none, 1101}, Case{"needs", "en", &has_both, 1000},
          Case{"lost", "en", &none, std::nullopt}, Case{"map", "en", &none, std::nullopt},
          Case{"absent", "en", &none, std::nullopt}, Case{"huge", "en", &none, UINT64_MAX}})
        EXPECT_EQ(sm::download_size(c, *k.installed, k.id, k.lang), k.size) << k.id << " " << k.lang;
}

TEST(SaveMod, TheFiveOffersAndTheirIds) {
    struct Case {
        sm::Need need;
        bool installed;
        std::optional<std::uint64_t> size;
        sm::Offer offer;
    };
    const Case cases[] = {
        {sm::Unidentified{}, true, 5, sm::Unidentified{}},
        {sm::Guessed{"g"}, false, std::nullopt, sm::Installed{"g"}},
        {sm::Recorded{"r", "1"}, true, std::nullopt, sm::Installed{"r"}},
        {sm::Recorded{"r", "1"}, true, 5, sm::Installed{"r"}},
        {sm::Recorded{"r", "1"}, false, 14300000, sm::Downloadable{"r", 14300000}},
        {sm::Recorded{"r", "1"}, false, std::nullopt, sm::NotInCatalog{"r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sm::offer(c.need, c.installed, c.size), c.offer);
    EXPECT_EQ(sm::offer_id(sm::NotInCatalog{"r"}), "r");
    EXPECT_EQ(sm::offer_id(sm::Downloadable{"d", 1}), "d");
    EXPECT_EQ(sm::offer_id(sm::Unidentified{}), std::nullopt);
}

}  // namespace
