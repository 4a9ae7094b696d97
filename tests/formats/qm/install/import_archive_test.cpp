// Game import and the unpacking job on real archives: a whole game and a
// patch through the staging folder, a downloaded file without a telling
// name, and the owned folder's marker and converted pictures afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "formats/qm/install/game_import.hpp"
#include "formats/qm/stored/convert.hpp"
#include "formats/qm/stored/frame.hpp"
#include "formats/qm/stored/stored.hpp"
#include "formats/qm/stored/owned_home.hpp"
#include "formats/qm/unpack/archives.hpp"
#include "support/skip.hpp"

namespace {

namespace fs = std::filesystem;
using namespace unpacktest;
namespace gi = qm::install::game_import;

class ImportArchives : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have("zip") || !have("7z")) MORVEK_SKIP_OR_FAIL("zip or 7z (p7zip-full) missing");
    }
    // The files under src/<top>, packed by a shell command.
    fs::path pack(const std::string& archive, const std::string& top, const std::string& cmd, const Files& files) {
        fs::path src = home.dir / ("src-" + archive);
        write_tree(src / top, files);
        EXPECT_TRUE(
            sh(src, cmd + " " + unpacktest::quoted(home.dir / archive) + " " + unpacktest::quoted(fs::path(top))))
            << cmd;
        return home.dir / archive;
    }
    qm::unpack::Progress recorder() {
        return [this](uint64_t done, uint64_t total) { last = {done, total}; };
    }
    // The game as the readers see the owned folder: pictures only as copies.
    void expect_converted_game(const Files& files) {
        const fs::path owned = home.owned();
        EXPECT_TRUE(fs::is_regular_file(owned / ".morvek-owned"));
        for (const auto& [rel, bytes] : files) {
            const bool picture = qm::stored::is_compressible(fs::path(rel).filename().string());
            fs::path plain = owned / rel;
            if (!picture) {
                EXPECT_EQ(testtree::read(plain), bytes) << rel;
                continue;
            }
            EXPECT_FALSE(testtree::exists_here(plain)) << rel;
            auto decoded = qm::stored::decode(testtree::read(plain.string() + ".lz4"));
            ASSERT_TRUE(decoded.ok()) << rel;
            EXPECT_EQ(*decoded, bytes) << rel;
        }
        EXPECT_FALSE(testtree::exists_here(home.next()));
        EXPECT_FALSE(testtree::exists_here(home.old()));
    }
    testtree::OwnedHome home;
    std::pair<uint64_t, uint64_t> last{0, 0};
};

TEST_F(ImportArchives, WholeGameThenPatch) {
    const Files game = game_files();
    auto plan = gi::examine(pack("Game.zip", "Quelmarch", "zip -qr", game), "Game.zip");
    ASSERT_TRUE(plan.ok()) << plan.error().text();
    EXPECT_EQ(plan->holds, qm::unpack::Holds::Game);

    auto done = gi::import(*plan, home.owned(), recorder());
    ASSERT_TRUE(done.ok()) << done.error().text();
    EXPECT_EQ(done->merged, std::nullopt);
    EXPECT_EQ(last, std::make_pair(total_of(game), total_of(game)));
    expect_converted_game(game);

    const Files patch = {{"Rus_Units.ini", "[Unit1]\r\nName=Paladin\r\n"}, {"Graphics/New.ugs", "new picture"}};
    auto patch_plan = gi::examine(pack("Patch.7z", "Patch", "7z a -bd", patch), "Patch.7z");
    ASSERT_TRUE(patch_plan.ok()) << patch_plan.error().text();
    EXPECT_EQ(patch_plan->holds, qm::unpack::Holds::Patch);
    auto merged = gi::import(*patch_plan, home.owned(), recorder());
    ASSERT_TRUE(merged.ok()) << merged.error().text();
    EXPECT_EQ(merged->merged, std::optional<uint64_t>(2));
    Files after = game;
    after[2].second = patch[0].second;
    after.push_back(patch[1]);
    expect_converted_game(after);
}

TEST_F(ImportArchives, DownloadedFileWithoutExtension) {
    const Files game = game_files();
    fs::path archive = pack("Game.7z", "Quelmarch", "7z a -bd -ms=on", game);
    auto plan = gi::examine(archive, "Quelmarch");
    ASSERT_TRUE(plan.ok()) << plan.error().text();
    fs::path download = home.dir / "download";
    fs::rename(archive, download);

    int fd = ::open(download.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto done = gi::import_file(fd, *plan, home.owned(), recorder());
    ::close(fd);
    ASSERT_TRUE(done.ok()) << done.error().text();
    expect_converted_game(game);
    EXPECT_TRUE(fs::exists(download));  // the download stays the caller's
}

TEST_F(ImportArchives, UnpackJobMarksAndConverts) {
    const Files game = game_files();
    auto found = qm::unpack::inspect(pack("Game.zip", "Quelmarch", "zip -qr", game));
    ASSERT_TRUE(found.ok() && found->has_value());
    auto done = qm::stored::unpack_owned({**found}, home.owned(), recorder());
    ASSERT_TRUE(done.ok()) << done.error().text();
    EXPECT_EQ(last.first, total_of(game));
    expect_converted_game(game);
}

TEST_F(ImportArchives, PlayersOwnCopyIsNotWrittenOver) {
    testtree::make_install(home.owned());
    testtree::write(home.owned() / "mine.txt", "the player's");
    auto plan = gi::examine(pack("Game.zip", "Quelmarch", "zip -qr", game_files()), "Game.zip");
    ASSERT_TRUE(plan.ok());

    auto done = gi::import(*plan, home.owned(), recorder());
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(std::holds_alternative<gi::Error::NotOwned>(done.error().what)) << done.error().text();
    EXPECT_EQ(testtree::read(home.owned() / "mine.txt"), "the player's");
    EXPECT_FALSE(fs::exists(home.owned() / ".morvek-owned"));
}

}  // namespace
