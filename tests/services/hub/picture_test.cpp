// The PNG writer's exact bytes (read back by libpng and pngfix), the
// preview cache that checks size, digest and header before a picture
// takes its name, and the map picture command line's exit codes.
#include "services/hub/picture.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "authoring/editor/defaults.hpp"
#include "services/hub/export_cli.hpp"
#include "services/hub/hub.hpp"
#include "formats/qm/qmm/container.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace th = morvek_test::hub;

std::vector<std::uint8_t> pixels(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> p(size_t(w) * h * 4);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i * 7);
    return p;
}

// The pixels libpng reads back.
std::vector<std::uint8_t> read_back(const std::string& png, std::uint32_t& w, std::uint32_t& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return {};
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) return {};
    w = img.width, h = img.height;
    return out;
}

TEST(HubPng, WritesStoredBlocksThatReadersAccept) {
    morvek_test::TempDir dir("hub-png");
    const struct {
        std::uint32_t w, h;
        size_t bytes;
    } rows[] = {{1, 1, 73}, {200, 100, 8 + 25 + 12 + 2 + 5 + 65535 + 5 + 14565 + 4 + 12}, {480, 270, 0}};
    for (const auto& r : rows) {
        const auto px = pixels(r.w, r.h);
        const std::string png = hub::png_rgba(r.w, r.h, px);
        if (r.bytes) {
            EXPECT_EQ(png.size(), r.bytes);
        }
        std::uint32_t w = 0, h = 0;
        EXPECT_EQ(read_back(png, w, h), px) << r.w << "x" << r.h;
        EXPECT_EQ(w, r.w);
        th::put(dir.path() / "p.png", png);
        const std::string cmd = "pngfix -q " + (dir.path() / "p.png").string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << r.w << "x" << r.h;
    }
    // 200 x 100: the first block is not the last, the second is, of 14,565 bytes.
    const std::string png = hub::png_rgba(200, 100, pixels(200, 100));
    const size_t idat = 8 + 25 + 8;
    EXPECT_EQ(png[idat + 2], 0);
    const size_t second = idat + 2 + 5 + 65535;
    EXPECT_EQ(png[second], 1);
    EXPECT_EQ(static_cast<unsigned char>(png[second + 1]) | static_cast<unsigned char>(png[second + 2]) << 8, 14565);
}

struct HubPreview : ::testing::Test {
    morvek_test::TempDir dir{"hub-prev"};
    fs::path src = dir.path() / "src";
    hub::Hub hub{hub::Source{hub::Source::Folder{src}}, dir.path() / "hub"};
    hub::FileRef serve(const std::string& name, const std::string& bytes) {
        th::put(src / name, bytes);
        auto f = th::file_ref(name, name, bytes);
        for (char& c : f.sha256) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return f;
    }
    bool parts_left() const {
        for (const auto& e : fs::directory_iterator(dir.path() / "hub" / "previews"))
            if (e.path().extension() == ".part") return true;
        return false;
    }
};

TEST_F(HubPreview, CachesOnlyCheckedPicturesWithinTheSize) {
    const auto ok = serve("ok.png", hub::png_rgba(480, 270, pixels(480, 270)));
    auto p = hub.cache_preview(ok);
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(*p, hub::preview_path(dir.path() / "hub", ok));
    EXPECT_EQ(p->filename().string(), th::file_ref("", "", morvek_test::read_file(src / "ok.png")).sha256 + ".png");
    fs::remove(src / "ok.png");
    EXPECT_EQ(hub.cache_preview(ok), p);  // cached: no fetch

    std::string jpeg = "\xff\xd8\xff\xe0" + std::string(40, '\0');
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"wide.png", hub::png_rgba(481, 270, pixels(481, 270))},
                                                          {"tall.png", hub::png_rgba(480, 271, pixels(480, 271))},
                                                          {"photo.jpg", jpeg}}) {
        auto r = hub.cache_preview(serve(name, bytes));
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error(), name + ": not a PNG within 480x270");
        EXPECT_FALSE(parts_left()) << name;
    }
    auto wrong = serve("w.png", hub::png_rgba(2, 2, pixels(2, 2)));
    wrong.size += 1;
    EXPECT_EQ(hub.cache_preview(wrong).error(), "w.png: the file does not match the catalog");
    EXPECT_FALSE(parts_left());
}

// A map file holding a raw picture of two pixels, or none.
void write_map(const fs::path& p, bool picture) {
    qm::qmm::Scenario s = editor::defaults::new_scenario(24, 24, 6);
    if (picture)
        s.picture = std::vector<std::uint8_t>{'L', 'I', 'T', 0, 2, 0,   0,   0,   1,  0,   0,
                                              0,   4,   0,   0, 0, 200, 128, 128, 50, 128, 128};
    const auto payload = s.to_payload();
    const auto bytes = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, payload);
    th::put(p, std::string(bytes.begin(), bytes.end()));
}

TEST(HubExportCli, ExitCodes) {
    morvek_test::TempDir dir("hub-cli");
    const auto with = (dir.path() / "with.QMm").string(), without = (dir.path() / "without.QMm").string();
    write_map(with, true);
    write_map(without, false);
    const auto png = (dir.path() / "out.png").string();
    const struct {
        std::vector<std::string> args;
        bool handled;
        int code;
        std::string err;  // what standard error begins with
    } rows[] = {
        {{}, false, 0, ""},
        {{"--other", "--map-picture"}, false, 0, ""},
        {{"--map-picture"}, true, 1, "--map-picture needs a map file and a PNG file to write\n"},
        {{"--map-picture", with}, true, 1, "--map-picture needs a map file and a PNG file to write\n"},
        {{"--map-picture", (dir.path() / "none.QMm").string(), png},
         true,
         1,
         (dir.path() / "none.QMm").string() + ": "},
        {{"--map-picture", with, (dir.path() / "no" / "x.png").string()},
         true,
         1,
         with + ": " + (dir.path() / "no" / "x.png").string() + ": "},
        {{"--map-picture", without, png}, true, 2, ""},
        {{"--map-picture", with, png, "extra"}, true, 0, ""},
    };
    for (const auto& r : rows) {
        ::testing::internal::CaptureStderr();
        const auto got = hub::export_cli(r.args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.handled, r.handled);
        if (r.handled) {
            EXPECT_EQ(got.code, r.code) << err;
        }
        EXPECT_TRUE(err.starts_with(r.err)) << err;
        if (r.err.empty()) {
            EXPECT_EQ(err, "");
        }
    }
    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(read_back(morvek_test::read_file(png), w, h).size(), 8u);
    EXPECT_EQ(w, 2u);
}

}  // namespace
