#include "formats/qm/error.hpp"

#include <gtest/gtest.h>

#include <system_error>

namespace {

TEST(QmError, DisplayTexts) {
    using qm::QmError;
    struct Case {
        QmError e;
        const char* text;
    } cases[] = {
        {QmError::Io{.path = "/x/a.ini", .cause = "No such file or directory"},
         "cannot read /x/a.ini: No such file or directory"},
        // Built from what a file operation knows: path, operation, system error.
        {QmError::Io{.path = "/x/b.ini", .code = std::make_error_code(std::errc::permission_denied)},
         "cannot read /x/b.ini: Permission denied"},
        {QmError::Io{
             .path = "/g/a", .op = qm::IoOp::Write, .code = std::make_error_code(std::errc::no_space_on_device)},
         "cannot write /g/a: No space left on device"},
        {QmError::NoInstall{},
         "no Quelmarch install found: Set MORVEK_QM_DIR to the game's folder (in a .env file beside Morvek, or when "
         "you "
         "start it), or put the game in ~/Documents/Quelmarch."},
        {QmError::BadMagic{"AIpf container"}, "not a AIpf container (bad magic bytes)"},
        {QmError::Truncated{"terrain", 0x1f3}, "terrain truncated at offset 0x1f3"},
        {QmError::Bzip2{"scramble mode 1 cannot be read"}, "bzip2: scramble mode 1 cannot be read"},
        {QmError::Terrain{"9000x9000 is too big a map"}, "terrain: 9000x9000 is too big a map"},
        {QmError::Trailing{0x10, 3}, "3 trailing bytes at 0x10"},
        {QmError::BadIniValue{"header", "named character count", "40"}, "[header] named character count=40: bad value"},
        {QmError::MissingIniKey{"Unit1", "Name"}, "[Unit1] Name is missing"},
        {QmError::BadValue{"event picture", 0xABC}, "bad event picture at offset 0xabc"},
        {QmError::Sound{"no such sound"}, "sound: no such sound"},
        {QmError::MissingGameFiles{{"Rus_Units.ini", "_Global.ini"}}, "missing game files: Rus_Units.ini, _Global.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e.text(), c.text);
}

// The area errors cross the layer whole: the same text, and the same value
// back out.
TEST(QmError, HoldsTheAreaErrors) {
    using qm::QmError;
    const auto unpack = qm::unpack::UnpackError::folder("/games/Quelmarch");
    const QmError u = unpack;
    EXPECT_EQ(u.kind(), QmError::Kind::Unpack);
    EXPECT_EQ(u.text(), "no room or no access to the folder /games/Quelmarch");
    ASSERT_TRUE(u.as<QmError::Unpack>());
    EXPECT_EQ(u.as<QmError::Unpack>()->error, unpack);

    const qm::game_import::Error import{qm::game_import::Error::Unpack{unpack}};
    const QmError i = import;
    EXPECT_EQ(i.kind(), QmError::Kind::Import);
    EXPECT_EQ(i.text(), import.text());
    EXPECT_EQ(i.text(), "Could not unpack: no room or no access to the folder /games/Quelmarch");
    ASSERT_TRUE(i.as<QmError::Import>());
    EXPECT_EQ(i.as<QmError::Import>()->error, import);
    EXPECT_FALSE(i.as<QmError::Unpack>());
}

TEST(QmError, IoDetailKeepsTheReadersText) {
    using Io = qm::QmError::Io;
    const Io plain{.path = "/g/x.ugs", .code = std::make_error_code(std::errc::no_such_file_or_directory)};
    EXPECT_TRUE(plain.not_found());
    EXPECT_EQ(plain.detail(), "/g/x.ugs: No such file or directory");
    const Io bad = Io::invalid_data("the frame ends early");
    EXPECT_TRUE(bad.invalid());
    EXPECT_EQ(bad.detail(), "the frame ends early");
}

}  // namespace
