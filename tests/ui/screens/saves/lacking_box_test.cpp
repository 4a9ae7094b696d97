// The offer part of the load-failure box for each offer and step.
#include <gtest/gtest.h>

#include "core/i18n/lang.hpp"
#include "ui/screens/saves/lacking_box.hpp"

namespace {

using namespace ui::lacking;
using namespace hub::save_mod;
using ui::saves::lacking_box;

TEST(LackingBox, EachOfferGivesItsButtonAndNote) {
    i18n::set_lang(i18n::Lang::English);
    EXPECT_FALSE(lacking_box(nullptr, false).shown);
    struct Case {
        Offer offer;
        std::string label;
        bool allowed;
        std::optional<std::string> status;
    };
    const Case cases[] = {
        {Installed{"m"}, "Start with the mod", true, std::nullopt},
        {Downloadable{"m", 12345678}, "Download and start", true, std::nullopt},
        {NotInCatalog{"dozevazev"}, "Start with the mod", false, "The mod «dozevazev» is not in the catalog"},
        {Unidentified{}, "Start with the mod", false, "Unknown which mod made this save"},
    };
    for (const Case& c : cases) {
        Lacking l;
        l.need = Unidentified{};
        l.offer = c.offer;
        l.error = "kept";
        const auto b = lacking_box(&l, false);
        EXPECT_TRUE(b.shown);
        EXPECT_EQ(b.label, c.label);
        EXPECT_EQ(b.allowed, c.allowed);
        EXPECT_EQ(b.status, c.status ? c.status : std::optional<std::string>("kept"));
        EXPECT_FALSE(b.busy);
        EXPECT_FALSE(b.question);
    }
}

TEST(LackingBox, StepsRunningMakeItBusyAndTheQuestionNamesTheSize) {
    i18n::set_lang(i18n::Lang::English);
    Lacking l;
    l.title = "Vuzedade";
    // While the check runs the need is unknown: busy, with the check's text.
    auto [tx, rx] = Answer<std::vector<std::string>>::make();
    l.check = std::move(rx);
    auto b = lacking_box(&l, false);
    EXPECT_TRUE(b.busy);
    EXPECT_EQ(b.status, "Checking the installed mods…");
    l.check.reset();
    l.need = Recorded{"m", "1"};
    l.offer = Installed{"m"};
    l.waiting = true;
    EXPECT_EQ(lacking_box(&l, true).status, "Preparing the mod…");
    EXPECT_FALSE(lacking_box(&l, false).busy);
    l.waiting = false;
    l.offer = Downloadable{"m", 12345678};
    l.ask = true;
    EXPECT_EQ(lacking_box(&l, false).question, "Download «Vuzedade» (12.3 MB) and load the save with it?");
}

}  // namespace
