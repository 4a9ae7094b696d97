// The mock hub written into a fresh hub folder and read like any folder hub.
#include "services/hub/mock.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include "core/digest/sha256.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/plan.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

TEST(HubMock, BuildsTheFixedCatalogWithItsFiles) {
    morvek_test::TempDir dir("hub-mock");
    hub::Hub h(hub::Source{hub::Source::Mock{}}, dir.path());
    auto c = h.catalog();
    ASSERT_TRUE(c) << c.error();
    V ids;
    for (const auto& e : c->entries) ids.push_back(e.id);
    EXPECT_EQ(ids, (V{"ford-outpost", "black-wood", "north-march", "dozevazev-mock", "dozevazev-mercs", "rotten-castle",
                      "merc-road", "lost-update"}));
    const fs::path root = dir.path() / "mock-hub";
    for (const auto& e : c->entries)
        for (const auto& f : e.files) {
            const std::string bytes = morvek_test::read_file(root / f.path);
            EXPECT_EQ(bytes.size(), f.size) << f.path;
            EXPECT_EQ(digest::sha256(bytes), f.sha256) << f.path;
        }
    const auto& ford = c->entries[0];
    ASSERT_EQ(ford.files.size(), 2u);
    EXPECT_EQ(ford.files[0].path, "maps/ford-outpost/ru/Hub_Ford.QMm");
    EXPECT_EQ(ford.files[1].lang, "en");
    EXPECT_TRUE(ford.machine_translated);
    EXPECT_EQ(ford.rating, (hub::Rating{12, 1}));
    EXPECT_EQ(c->entries[2].files.size(), 6u);
    EXPECT_EQ(c->entries[2].map_count(), 3u);
    EXPECT_FALSE(c->entries[1].machine_translated);
    EXPECT_EQ(c->entries[3].base, "Hearthmend 1.2");
    EXPECT_EQ(morvek_test::read_file(root / "mods/dozevazev-mock/mod.json"),
              "{\n  \"id\": \"dozevazev-mock\",\n  \"mock\": true,\n  \"name\": \"Vuzedade (макет)\",\n  \"version\": "
              "\"9.0\"\n}");

    EXPECT_EQ(*hub::plan_install(*c, {}, "rotten-castle"), (V{"dozevazev-mock", "rotten-castle"}));
    EXPECT_EQ(*hub::plan_install(*c, {}, "merc-road"), (V{"dozevazev-mock", "dozevazev-mercs", "merc-road"}));
    EXPECT_EQ(hub::plan_install(*c, {}, "lost-update").error().message(), "hearthmend: not in the hub");

    // The preview's corners.
    const std::string png = morvek_test::read_file(root / ford.preview->path);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
    EXPECT_EQ(img.width, 480u);
    EXPECT_EQ(img.height, 180u);
    EXPECT_EQ(V(1, std::string(px.begin(), px.begin() + 4)), V(1, std::string("\x00\x00\x78\xff", 4)));
    EXPECT_EQ(V(1, std::string(px.end() - 4, px.end())), V(1, std::string("\xfe\xfd\x78\xff", 4)));

    // A second use finds the folder complete and writes nothing.
    const auto when = fs::last_write_time(root / "index.json");
    ASSERT_TRUE(h.catalog());
    EXPECT_EQ(fs::last_write_time(root / "index.json"), when);

    // Installs from it like any folder hub.
    auto r = h.install(*c, "rotten-castle", false);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(fs::exists(dir.path() / "maps" / "Hub_Rotten.QMm"));
}

}  // namespace
