// The saved file and the text check against tools outside the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "authoring/editor/doc.hpp"
#include "support/child.hpp"
#include "support/authoring/editor/map.hpp"
#include "support/temp_dir.hpp"

namespace editor {
namespace {

TEST(CrossCheck, PythonReadsTheSavedHeader) {
    ASSERT_EQ(std::system("python3 -c 'import bz2, struct' 2>/dev/null"), 0)
        << "python3 with bz2 is part of the set-up";
    morvek_test::TempDir dir;
    auto d = doc::EditorDoc::new_map(40, 40, 3);
    const auto path = dir.path() / "py.QMm";
    ASSERT_TRUE(d.save_to(path).ok());
    const auto out = dir.path() / "out.txt";
    const std::string cmd =
        "python3 -c \"import bz2,struct,sys; d=open(sys.argv[1],'rb').read(); p=bz2.decompress(d[12:]); "
        "n=struct.unpack('<I', d[8:12])[0]; w,h=struct.unpack('<II', p[12:20]); "
        "print(d[:4].decode(), d[6], d[7], n == len(p), w, h)\" '" +
        path.string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(morvek_test::read_file(out), "AIpf 19 0 True 40 40\n");
}

TEST(CrossCheck, IconvAgreesOnUnstorableCharacters) {
    ASSERT_EQ(std::system("iconv --version >/dev/null 2>&1"), 0) << "iconv is part of the C library's tools";
    morvek_test::TempDir dir;
    for (const std::string c : {"А", "ё", "€", "☃", "‰", "№", "ä", "✓", "»", "Ѓ", "ß", "😀", "x"}) {
        const auto in = dir.path() / "in.txt";
        morvek_test::write_file(in, c);
        const std::string cmd = "iconv -f UTF-8 -t CP1251 '" + in.string() + "' >/dev/null 2>&1";
        const bool storable = std::system(cmd.c_str()) == 0;
        auto s = morvek_test::editor_map();
        s.texts[1] = "a" + c;
        const auto found = validate::validate(s);
        EXPECT_EQ(found.empty(), storable) << c;
    }
}

}  // namespace
}  // namespace editor
