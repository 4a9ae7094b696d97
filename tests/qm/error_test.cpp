#include "qm/error.hpp"

#include <gtest/gtest.h>

namespace {

TEST(QmError, DisplayTexts) {
    using qm::QmError;
    struct Case {
        QmError e;
        const char* text;
    } cases[] = {
        {QmError::io("/x/a.ini", "No such file or directory"), "cannot read /x/a.ini: No such file or directory"},
        {QmError::no_install(), "no Quelmarch install found (set MORVEK_QM_DIR once, or put the game in ~/Games)"},
        {QmError::bad_magic("AIpf container"), "not a AIpf container (bad magic bytes)"},
        {QmError::truncated("terrain", 0x1f3), "terrain truncated at offset 0x1f3"},
        {QmError::bzip2("scramble mode 1 cannot be read"), "bzip2: scramble mode 1 cannot be read"},
        {QmError::terrain("9000x9000 is too big a map"), "terrain: 9000x9000 is too big a map"},
        {QmError::trailing_bytes(0x10, 3), "3 trailing bytes at 0x10"},
        {QmError::bad_value("header", "named character count", "40"), "[header] named character count=40: bad value"},
        {QmError::missing("Unit1", "Name"), "[Unit1] Name is missing"},
        {QmError::bad_data("event picture", 0xABC), "bad event picture at offset 0xabc"},
        {QmError::sound("no such sound"), "sound: no such sound"},
        {QmError::missing_files({"Rus_Units.ini", "_Global.ini"}), "missing game files: Rus_Units.ini, _Global.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.e.text(), c.text);
}

}  // namespace
