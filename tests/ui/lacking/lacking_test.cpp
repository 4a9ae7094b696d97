// The missing-mod offer's logic: which mod a save needs, what is offered
// for it, the offer's message and the download size as the question
// writes it.
#include <gtest/gtest.h>

#include "i18n/lang.hpp"
#include "ui/lacking/lacking.hpp"

namespace {

using namespace ui::lacking;

TEST(Lacking, TheNeedIsRecordedThenGuessedFromOneMatchElseUnidentified) {
    const rules::save::SaveMod mod{"dozevazev", "1.2"};
    EXPECT_EQ(need_of(mod, {"a", "b"}), Need(Recorded{"dozevazev", "1.2"}));
    EXPECT_EQ(need_of(std::nullopt, {"vuzedade"}), Need(Guessed{"vuzedade"}));
    EXPECT_EQ(need_of(std::nullopt, {"a", "b"}), Need(Unidentified{}));
    EXPECT_EQ(need_of(std::nullopt, {}), Need(Unidentified{}));
}

TEST(Lacking, TheFiveOffers) {
    struct Case {
        Need need;
        bool installed;
        std::optional<uint64_t> size;
        Offer offer;
    };
    const Case cases[] = {
        {Unidentified{}, true, 5, Unidentified{}},
        {Guessed{"g"}, false, std::nullopt, Installed{"g"}},
        {Recorded{"r", "1"}, true, std::nullopt, Installed{"r"}},
        {Recorded{"r", "1"}, false, 14300000, Downloadable{"r", 14300000}},
        {Recorded{"r", "1"}, false, std::nullopt, NotInCatalog{"r"}},
    };
    for (const Case& c : cases) EXPECT_EQ(offer_of(c.need, c.installed, c.size), c.offer);
    EXPECT_EQ(offer_id(NotInCatalog{"r"}), "r");
    EXPECT_EQ(offer_id(Unidentified{}), std::nullopt);
}

TEST(Lacking, SizesInMegabytesWithOneDecimal) {
    EXPECT_EQ(megabytes(12345678), "12.3");
    EXPECT_EQ(megabytes(49999), "0.0");
    EXPECT_EQ(megabytes(0), "0.0");
    EXPECT_EQ(megabytes(14300000), "14.3");
    EXPECT_EQ(megabytes(UINT64_MAX), "18446744073709.6");
}

TEST(Lacking, OnlyAnInstalledOrDownloadableOfferHasAMessage) {
    i18n::set_lang(i18n::Lang::English);
    Lacking l;
    l.name = "Autumn march";
    l.ids = "units 104, 105; items 35";
    l.title = "Vuzedade";
    l.offer = Installed{"vuzedade"};
    l.refresh_message();
    EXPECT_EQ(l.message, "The save «Autumn march» uses units or items that are not in your game (units 104, 105; "
                         "items 35). It was made with the mod «Vuzedade».");
    l.offer = Downloadable{"vuzedade", 1};
    l.refresh_message();
    EXPECT_EQ(l.message, "The save «Autumn march» uses units or items that are not in your game (units 104, 105; "
                         "items 35). It was made with the mod «Vuzedade», which you do not have.");
    for (const Offer& o : {Offer(NotInCatalog{"x"}), Offer(Unidentified{})}) {
        l.offer = o;
        l.refresh_message();
        EXPECT_FALSE(l.message);
    }
}

TEST(Lacking, AWorkerGoneWithoutAnswerIsSeen) {
    auto [tx, rx] = Answer<Downloaded>::make();
    std::optional<Downloaded> got;
    EXPECT_EQ(rx.poll(got), Answer<Downloaded>::Poll::Nothing);
    { auto gone = std::move(tx); }
    EXPECT_EQ(rx.poll(got), Answer<Downloaded>::Poll::Gone);
    EXPECT_FALSE(got);
}

}  // namespace
