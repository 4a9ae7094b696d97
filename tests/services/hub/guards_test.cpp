// The name guards as tables, the streamed file check, and the installed
// list's reader and writer in the hub folder.
#include "services/hub/guards.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "core/digest/sha256.hpp"
#include "core/platform/read_file.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

TEST(HubGuards, NamesIdsPathsAndLocations) {
    const struct {
        bool (*guard)(std::string_view);
        std::string text;
        bool ok;
    } rows[] = {
        {hub::safe_name, "con.txt", false},
        {hub::safe_name, "Lpt3", false},
        {hub::safe_name, "a.", false},
        {hub::safe_name, " a", false},
        {hub::safe_name, "a ", false},
        {hub::safe_name, "a:b", false},
        {hub::safe_name, std::string(256, 'a'), false},
        {hub::safe_name, std::string(255, 'a'), true},
        {hub::safe_name, "..", false},
        {hub::safe_name, "a\x01", false},
        {hub::safe_name, "a\xc2\x85", false},
        {hub::safe_name, "a/b", false},
        {hub::safe_name, "COM0", true},
        {hub::safe_name, "a b", true},
        {hub::safe_name, "карта.qmm", true},
        {hub::safe_name, "", false},
        {hub::safe_id, "", false},
        {hub::safe_id, std::string(65, 'a'), false},
        {hub::safe_id, std::string(64, 'a'), true},
        {hub::safe_id, "мод", false},
        {hub::safe_id, "my_mod-2", true},
        {hub::safe_path, "maps/a.qmm", true},
        {hub::safe_path, "./a", true},
        {hub::safe_path, "a//b", false},
        {hub::safe_path, "a/", false},
        {hub::safe_path, "/a", false},
        {hub::safe_path, "a\\b", false},
        {hub::safe_path, "../a", false},
        {hub::safe_path, "a\nb", false},
        {hub::safe_location, "https://", false},
        {hub::safe_location, "https://h/a b", false},
        {hub::safe_location, "https://h/a\tb", false},
        {hub::safe_location, "https://h/a\xe2\x80\x83", false},
        {hub::safe_location, "https://h/a", true},
        {hub::safe_location, "http://h/a", false},
        {hub::safe_location, "maps/a", true},
    };
    for (const auto& r : rows) EXPECT_EQ(r.guard(r.text), r.ok) << r.text;
}

TEST(HubGuards, CheckSumComparesSizeAndDigestInLowerCase) {
    morvek_test::TempDir dir("hub-sum");
    const fs::path f = dir.path() / "f";
    std::ofstream(f) << "hello";
    std::string upper = digest::sha256("hello");
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(hub::check_sum(f, 5, upper, "x"));
    EXPECT_EQ(hub::check_sum(f, 4, upper, "maps/f").error(), "maps/f: the file does not match the catalog");
    EXPECT_EQ(hub::check_sum(f, 5, digest::sha256("hell"), "maps/f").error(),
              "maps/f: the file does not match the catalog");
    EXPECT_TRUE(hub::check_sum(dir.path() / "none", 5, upper, "lbl").error().starts_with("lbl: "));
}

TEST(HubGuards, InstalledListRoundTripsAndKeepsAnUnreadableFileAside) {
    morvek_test::TempDir dir("hub-installed");
    EXPECT_TRUE(hub::read_installed(dir.path()).entries.empty());
    std::ofstream(dir.path() / "installed.json") << "{not json";
    EXPECT_TRUE(hub::read_installed(dir.path()).entries.empty());

    hub::Installed list;
    list.entries["b"].files = {"maps/b.qmm"};
    list.entries["a"].kind = hub::Kind::Mod;
    ASSERT_TRUE(hub::save_installed(dir.path(), list));
    EXPECT_EQ(hub::read_installed(dir.path()), list);
    EXPECT_EQ(*platform::read_file(dir.path() / "installed.json.bad"), "{not json");
    const auto text = *platform::read_file(dir.path() / "installed.json");
    EXPECT_LT(text.find("\"a\""), text.find("\"b\""));
    EXPECT_NE(text.back(), '\n');
}

}  // namespace
