#include "core/mem_probe/mem_probe.hpp"

#include <gtest/gtest.h>

namespace {

TEST(MemProbe, TexturesAreListedLargestFirstThenByName) {
    EXPECT_EQ(mem_probe::texture_text(4), "gpu_tex_est_mb=0.0 top=[]");
    mem_probe::set_texture("unknown", 0);
    mem_probe::set_texture("map scale target", 3145728);
    EXPECT_EQ(mem_probe::texture_text(4), "gpu_tex_est_mb=3.0 top=[map scale target:3.0]");
    mem_probe::set_texture("crt glow", 1048576);
    mem_probe::set_texture("bent view", 1048576);
    mem_probe::set_texture("map scale target", 2097152);
    auto top = mem_probe::largest(2);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].first, "map scale target");
    EXPECT_EQ(top[1].first, "bent view");
    EXPECT_EQ(mem_probe::textures_total(), 4194304u);
    EXPECT_EQ(mem_probe::texture_text(9), "gpu_tex_est_mb=4.0 top=[map scale target:2.0, bent view:1.0, crt glow:1.0]");
    for (const char* n : {"map scale target", "crt glow", "bent view"}) mem_probe::set_texture(n, 0);
    EXPECT_EQ(mem_probe::textures_total(), 0u);
}

TEST(MemProbe, ResidentSizeFromTheStatusText) {
    EXPECT_EQ(mem_probe::rss_kb_from_status("Name:\tx\nVmRSS:\t  123456 kB\r\nVmRSS: 1 kB\n"), 123456u);
    EXPECT_EQ(mem_probe::rss_kb_from_status("VmRSS:\nVmRSS: 5 kB\n"), std::nullopt);
    EXPECT_EQ(mem_probe::rss_kb_from_status("VmRSS: 12x kB\n"), std::nullopt);
    EXPECT_EQ(mem_probe::rss_kb_from_status("Name: x\n"), std::nullopt);
    auto mb = mem_probe::rss_mb();
    ASSERT_TRUE(mb.has_value());
    EXPECT_GT(*mb, 0.0f);
}

}  // namespace
