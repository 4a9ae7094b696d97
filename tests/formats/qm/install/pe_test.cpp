#include "formats/qm/install/pe.hpp"

#include <gtest/gtest.h>

#include "formats/qm/install/pe_file.hpp"

namespace {

using qm::install::pe_file_offset;
using testpe::pe;

TEST(PeFileOffset, MapsThroughTheSectionTable) {
    for (bool wide : {false, true}) {
        std::string exe = pe(wide, 0x84000, 0x1000, 0x200, 0x1400);
        EXPECT_EQ(pe_file_offset(exe, 0x484466), 0x666u) << wide;
        EXPECT_EQ(pe_file_offset(exe, 0x484000), 0x200u);
        EXPECT_EQ(pe_file_offset(exe, 0x485000), std::nullopt);  // one past the section
        EXPECT_EQ(pe_file_offset(exe, 0x3FFFFF), std::nullopt);  // below the image base
    }
}

TEST(PeFileOffset, MalformedGivesNothing) {
    std::string good = pe(false, 0x84000, 0x1000, 0x200, 0x400);
    std::string no_mz = good;
    no_mz[0] = 'X';
    std::string far = good;
    testpe::put(far, 60, 0x10000, 4);
    std::string magic = good;
    testpe::put(magic, 0x80 + 24, 0x107, 2);
    std::string cut = good.substr(0, 0x80 + 24 + 0xE0 + 10);  // section entry cut before its offset 24
    for (const std::string& b : {good.substr(0, 63), no_mz, far, magic, cut})
        EXPECT_EQ(pe_file_offset(b, 0x484466), std::nullopt);
}

}  // namespace
