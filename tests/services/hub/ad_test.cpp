// The promo copied into the ads folder: its picture name, the "ad.ini"
// written last, nothing done for the same promo, older promos tidied and a
// picture that does not match leaving nothing behind.
#include "services/hub/ad.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;

TEST(HubAd, PictureNamesTheIniAndOneCopy) {
    for (const auto& [image, name] : {std::pair{"banner.JPG", "picture.jpg"}, std::pair{"banner.webp", "picture.webp"},
                                      std::pair{"banner.jpeg2", "picture.png"}, std::pair{"banner", "picture.png"},
                                      std::pair{"banner.", "picture.png"}, std::pair{"pic.png?v=2", "picture.png"}}) {
        hub::AdRef a;
        a.image = image;
        EXPECT_EQ(hub::ad_picture_name(a), name) << image;
    }

    morvek_test::TempDir dir{"hub-ad"};
    th::Served served{dir.path() / "served", {}};
    const hub::FileRef pic = served.file("ads/banner.png", "banner.png", "PNG bytes");
    hub::AdRef ad;
    ad.id = "my-promo-2024";
    ad.version = 3;
    ad.image = pic.path;
    ad.size = pic.size;
    ad.sha256 = pic.sha256;
    ad.url = "https://site.test/promo";
    ad.caption_ru = "Промо";
    ad.caption_en = "Promo";
    const fs::path ads = dir.path() / "ads";
    th::put(ads / "old-promo" / "ad.ini", "x");
    th::put(ads / "note.txt", "kept");
    const hub::Hub h(hub::Source{hub::Source::Folder{served.root}}, dir.path() / "hub");

    EXPECT_EQ(*hub::install_ad(h, ad, ads), true);
    EXPECT_EQ(morvek_test::read_file(ads / "my-promo-2024" / "ad.ini"),
              "url=https://site.test/promo\nimage=picture.png\ncaption_ru=Промо\ncaption_en=Promo\nversion=3\nsha256=" +
                  pic.sha256 + "\n");
    EXPECT_EQ(morvek_test::read_file(ads / "my-promo-2024" / "picture.png"), "PNG bytes");
    EXPECT_FALSE(fs::exists(ads / "old-promo"));
    EXPECT_TRUE(fs::exists(ads / "note.txt"));
    fs::remove(served.root / "ads" / "banner.png");
    EXPECT_EQ(*hub::install_ad(h, ad, ads), false) << "the same promo: nothing fetched";

    ad.caption_en = "Changed";
    const auto bad = hub::install_ad(h, ad, ads);
    ASSERT_FALSE(bad);
    EXPECT_FALSE(fs::exists(ads / "my-promo-2024" / "picture.png.part"));
    th::put(served.root / "ads" / "banner.png", "other bytes");
    EXPECT_EQ(hub::install_ad(h, ad, ads).error(), "ads/banner.png: the file does not match the catalog");
    EXPECT_FALSE(fs::exists(ads / "my-promo-2024" / "picture.png.part"));
}

}  // namespace
