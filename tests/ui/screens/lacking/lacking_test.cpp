// The missing-mod offer's logic: the offered mod's title, the offer's
// message and the download size as the question writes it.
#include <gtest/gtest.h>

#include <tuple>

#include "core/i18n/lang.hpp"
#include "ui/screens/lacking/lacking.hpp"

namespace {

using namespace ui::lacking;
using namespace hub::save_mod;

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
    EXPECT_EQ(l.message,
              "The save «Autumn march» uses units or items that are not in your game (units 104, 105; "
              "items 35). It was made with the mod «Vuzedade».");
    l.offer = Downloadable{"vuzedade", 1};
    l.refresh_message();
    EXPECT_EQ(l.message,
              "The save «Autumn march» uses units or items that are not in your game (units 104, 105; "
              "items 35). It was made with the mod «Vuzedade», which you do not have.");
    for (const Offer& o : {Offer(NotInCatalog{"x"}), Offer(Unidentified{})}) {
        l.offer = o;
        l.refresh_message();
        EXPECT_FALSE(l.message);
    }
}

TEST(Lacking, TheTitleIsInstalledThenCatalogThenTheId) {
    ::hub::Installed installed;
    installed.entries["both"].title = {"Оба", "Both"};
    installed.entries["blank"].title = {"", ""};
    installed.entries["ru"].title = {"Русский", ""};
    ::hub::Catalog catalog;
    for (const auto& [id, ru, en] :
         {std::tuple{"both", "Из каталога", "From the catalog"}, std::tuple{"blank", "Пустой", "Blank in installed"},
          std::tuple{"listed", "Список", "Listed"}}) {
        ::hub::Entry e;
        e.id = id;
        e.title = {ru, en};
        catalog.entries.push_back(e);
    }
    struct Case {
        i18n::Lang lang;
        Offer offer;
        bool with_catalog;
        std::string title;
    };
    const Case cases[] = {
        {i18n::Lang::English, Installed{"both"}, true, "Both"},
        {i18n::Lang::Russian, Installed{"both"}, true, "Оба"},
        {i18n::Lang::English, Installed{"ru"}, false, "Русский"},
        {i18n::Lang::English, Installed{"blank"}, true, "Blank in installed"},
        {i18n::Lang::English, Downloadable{"listed", 1}, true, "Listed"},
        {i18n::Lang::Russian, NotInCatalog{"listed"}, true, "Список"},
        {i18n::Lang::English, Downloadable{"listed", 1}, false, "listed"},
        {i18n::Lang::English, NotInCatalog{"absent"}, true, "absent"},
        {i18n::Lang::English, Unidentified{}, true, ""},
    };
    for (const Case& c : cases) {
        i18n::set_lang(c.lang);
        EXPECT_EQ(title_of(c.offer, installed, c.with_catalog ? &catalog : nullptr), c.title)
            << offer_id(c.offer).value_or("(none)");
    }
    i18n::set_lang(i18n::Lang::English);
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
