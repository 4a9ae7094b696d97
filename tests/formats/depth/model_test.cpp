// The depth network on the runtime: the half-precision widening, the
// pictures' way in, the two input sizes and the ways a model fails.
#include "formats/depth/model/model.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "formats/depth/model/onnx_fp16.hpp"
#include "support/child.hpp"
#include "support/skip.hpp"
#include "support/temp_dir.hpp"

namespace depth::model {
namespace {

std::filesystem::path data(const char* name) { return std::filesystem::path(MORVEK_TEST_DATA) / "depth" / name; }

std::string run(const std::string& cmd) {
    std::string out;
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
    return out;
}

bool have_onnx() { return run("/usr/bin/python3 -c 'import onnx; print(1)' 2>/dev/null") == "1\n"; }

qm::gfx::Image picture(uint32_t w, uint32_t h, uint8_t r, uint8_t a = 255) {
    qm::gfx::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(size_t(4) * w * h);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        im.rgba[4 * i] = r;
        im.rgba[4 * i + 1] = 90;
        im.rgba[4 * i + 2] = 30;
        im.rgba[4 * i + 3] = a;
    }
    return im;
}

// The test network gives twice the normalised red plane.
float expected_depth(uint8_t r) { return 2.0f * ((float(r) / 255.0f + (-0.485f)) / 0.229f); }

TEST(DepthWiden, EveryHalfWidensAsPythonReadsIt) {
    const std::string table =
        run("/usr/bin/python3 -c \"import struct,sys; sys.stdout.buffer.write(b''.join(struct.pack('<f', "
            "struct.unpack('<e', struct.pack('<H', i))[0]) for i in range(65536)))\"");
    if (table.size() != 65536 * 4) MORVEK_SKIP_OR_FAIL("python3 did not give the half table");
    for (uint32_t i = 0; i < 65536; ++i) {
        float want;
        std::memcpy(&want, table.data() + 4 * i, 4);
        const float got = half_to_float(uint16_t(i));
        if (std::isnan(want)) {
            ASSERT_TRUE(std::isnan(got)) << i;
            ASSERT_EQ(std::signbit(got), std::signbit(want)) << i;
        } else {
            uint32_t a, b;
            std::memcpy(&a, &got, 4);
            std::memcpy(&b, &want, 4);
            ASSERT_EQ(a, b) << "half 0x" << std::hex << i;
        }
    }
}

TEST(DepthWiden, TheWidenedGraphIsAValidSinglePrecisionModel) {
    if (!have_onnx()) MORVEK_SKIP_OR_FAIL("python3-onnx is not installed");
    const std::string bytes = morvek_test::read_file(data("good.onnx"));
    auto wide = widen_fp16(bytes);
    ASSERT_TRUE(wide) << wide.error();
    morvek_test::TempDir dir;
    morvek_test::write_file(dir.path() / "wide.onnx", *wide);
    const std::string report =
        run("/usr/bin/python3 -c \"import onnx,sys; m=onnx.load(sys.argv[1]); onnx.checker.check_model(m); "
            "from onnx import numpy_helper as h; "
            "print([t.data_type for t in m.graph.initializer], "
            "[a.i for n in m.graph.node if n.op_type=='Cast' for a in n.attribute], "
            "[a.t.data_type for n in m.graph.node if n.op_type=='Constant' for a in n.attribute], "
            "[list(t.dims) for t in m.graph.initializer], [len(t.raw_data) for t in m.graph.initializer], "
            "[len(t.int32_data) for t in m.graph.initializer])\" " +
            (dir.path() / "wide.onnx").string() + " 2>&1");
    EXPECT_EQ(report, "[1, 1] [1, 1, 1] [1] [[1, 3, 1, 1], [1]] [12, 4] [0, 0]\n");
}

TEST(DepthWiden, MalformedBytesAreRefused) {
    const std::string good = morvek_test::read_file(data("good.onnx"));
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"raw data one byte short", morvek_test::read_file(data("odd-raw.onnx"))},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"a length beyond the end", std::string("\x3a\x7f\x01", 3)},
        {"wire type 7", std::string("\x0f", 1)},
        {"no graph", std::string("\x08\x08", 2)},
    };
    for (const Case& c : cases) EXPECT_FALSE(widen_fp16(c.bytes)) << c.what;
    EXPECT_TRUE(widen_fp16(good));
}

TEST(DepthModel, LoadFailuresGiveNoModel) {
    morvek_test::TempDir dir;
    morvek_test::write_file(dir.path() / "junk.onnx", "weights");
    for (const std::filesystem::path& p :
         {data("refused.onnx"), data("odd-raw.onnx"), dir.path() / "junk.onnx", dir.path() / "missing.onnx"})
        EXPECT_FALSE(DepthModel::load(p)) << p;
}

TEST(DepthModel, PicturesRunAtTheirSideAndComeBackAtTheirSize) {
    const std::optional<DepthModel> m = DepthModel::load(data("good.onnx"));
    ASSERT_TRUE(m);
    struct Case {
        uint32_t w, h;
        uint8_t r;
    } cases[] = {{120, 80, 200}, {121, 10, 60}, {400, 100, 150}, {1, 1, 0}};
    for (const Case& c : cases) {
        const std::vector<float> d = m->depth(picture(c.w, c.h, c.r));
        ASSERT_EQ(d.size(), size_t(c.w) * c.h) << c.w << "x" << c.h;
        for (float v : d) ASSERT_NEAR(v, expected_depth(c.r), 1e-4) << c.w << "x" << c.h;
    }
    qm::gfx::Image short_one = picture(5, 5, 1);
    short_one.rgba.pop_back();
    EXPECT_TRUE(m->depth(short_one).empty());
    EXPECT_TRUE(m->depth(picture(0, 5, 1)).empty());
}

TEST(DepthModel, TransparentPixelsEnterAsGreyAndOpaqueOnesUnchanged) {
    const std::vector<uint8_t> clear = square_rgb(picture(3, 2, 250, 0), 266);
    for (uint8_t v : clear) ASSERT_EQ(v, 128);
    const std::vector<uint8_t> solid = square_rgb(picture(3, 2, 250, 255), 266);
    EXPECT_EQ(solid[0], 250);
    EXPECT_EQ(solid[1], 90);
    EXPECT_EQ(solid[2], 30);
    // Half alpha over grey: 0.5 × 250 + 0.5 × 128 = 189.
    EXPECT_EQ(square_rgb(picture(1, 1, 250, 128), 266)[0],
              uint8_t(std::nearbyint(128 / 255.0f * 250 + (1 - 128 / 255.0f) * 128)));
}

TEST(DepthModel, AWrongOutputSizeGivesNoMapAndAFailedBigPlanLogsOnce) {
    const std::optional<DepthModel> wrong = DepthModel::load(data("wrong-size.onnx"));
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->depth(picture(20, 20, 9)).empty());

    const std::optional<DepthModel> small = DepthModel::load(data("only-266.onnx"));
    ASSERT_TRUE(small);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(small->depth(picture(121, 10, 9)).empty());
    EXPECT_EQ(small->depth(picture(120, 80, 9)).size(), 120u * 80u);
    EXPECT_TRUE(small->depth(picture(300, 10, 9)).empty());
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string head = "depth model " + data("only-266.onnx").string() + " at 518 px: ";
    EXPECT_EQ(err.find(head), 0u) << err;
    EXPECT_EQ(err.find("depth model", 1), std::string::npos) << err;
}

TEST(DepthModel, TwoThreadsShareOneModel) {
    const std::optional<DepthModel> m = DepthModel::load(data("good.onnx"));
    ASSERT_TRUE(m);
    std::vector<float> a, b;
    std::thread t1([&] {
        for (int i = 0; i < 3; ++i) a = m->depth(picture(130, 40, 100));
    });
    std::thread t2([&] {
        for (int i = 0; i < 3; ++i) b = m->depth(picture(130, 40, 100));
    });
    t1.join();
    t2.join();
    ASSERT_EQ(a.size(), 130u * 40u);
    EXPECT_EQ(a, b);
}

TEST(DepthResize, HalfPixelCentresWithClampedEdges) {
    // 4 × 2 source, values 10 × row + column.
    const std::vector<float> src = {0, 1, 2, 3, 10, 11, 12, 13};
    struct Case {
        uint32_t tw, th;
        std::vector<float> want;
    } cases[] = {
        {1, 1, {6.5f}},        // (1.5, 0.5): between the middle columns and the two rows
        {4, 2, src},           // same size: the values themselves
        {2, 1, {5.5f, 7.5f}},  // columns 0.5 and 2.5
        {8, 1, {5, 5.25f, 5.75f, 6.25f, 6.75f, 7.25f, 7.75f, 8}},  // edges clamp
    };
    for (const Case& c : cases) {
        const std::vector<float> got = resize_bilinear(src, 4, 2, c.tw, c.th);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.want[i]) << c.tw << "x" << c.th << " " << i;
    }
}

}  // namespace
}  // namespace depth::model
