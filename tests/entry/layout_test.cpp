// scripts/check-layout.sh on a small planted tree with this project's group
// list: an include of a higher group is refused and named; the same tree
// without it passes. Inside the toolkit, a lower group's source may not
// include a higher group's header, nor two concept folders of one group each
// other, while the toolkit's tests (one binary) may include any of its groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

int check(const fs::path& root, std::string& out) {
    const fs::path text = root / "out.txt";
    const std::string cmd = std::string(MORVEK_SOURCE_DIR) + "/scripts/check-layout.sh " + root.string() + " > " +
                            text.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    out = morvek_test::read_file(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Layout, AToolkitFileIncludingAScreenIsRefused) {
    morvek_test::TempDir tmp;
    const fs::path root = tmp.path();
    fs::copy_file(fs::path(MORVEK_SOURCE_DIR) / "CMakeLists.txt", root / "CMakeLists.txt");
    for (const char* d :
         {"src/ui/kit/controls/widgets", "src/ui/screens/screen", "src/ui/app", "tests", "bench", "fuzz"})
        fs::create_directories(root / d);
    morvek_test::write_file(root / "src/ui/screens/screen/screen.hpp", "#pragma once\n");
    morvek_test::write_file(root / "src/ui/app/app.hpp", "#pragma once\n#include \"ui/screens/screen/screen.hpp\"\n");
    morvek_test::write_file(root / "src/ui/kit/controls/widgets/planted.hpp", "#pragma once\n");
    std::string out;
    EXPECT_EQ(check(root, out), 0) << out;

    morvek_test::write_file(root / "src/ui/kit/controls/widgets/planted.hpp",
                            "#pragma once\n#include \"ui/screens/screen/screen.hpp\"\n");
    EXPECT_EQ(check(root, out), 1) << out;
    EXPECT_NE(out.find("src/ui/kit/controls/widgets/planted.hpp ui/screens/screen/screen.hpp (morvek_kit_controls -> "
                       "morvek_screens)"),
              std::string::npos)
        << out;
}

TEST(Layout, TheToolkitsGroupsIncludeDownwardAndTheirFoldersOneWay) {
    morvek_test::TempDir tmp;
    const fs::path root = tmp.path();
    fs::copy_file(fs::path(MORVEK_SOURCE_DIR) / "CMakeLists.txt", root / "CMakeLists.txt");
    for (const char* d : {"src/ui/kit/base/clock", "src/ui/kit/controls/widgets", "src/ui/kit/controls/popup",
                          "tests/ui/kit/base/clock", "bench", "fuzz"})
        fs::create_directories(root / d);
    morvek_test::write_file(root / "src/ui/kit/base/clock/clock.hpp", "#pragma once\n");
    morvek_test::write_file(root / "src/ui/kit/controls/widgets/button.hpp",
                            "#pragma once\n#include \"ui/kit/base/clock/clock.hpp\"\n");
    morvek_test::write_file(root / "src/ui/kit/controls/popup/popup.hpp",
                            "#pragma once\n#include \"ui/kit/controls/widgets/button.hpp\"\n");
    // A test of a low group reaching up stays allowed: the toolkit's tests are one binary.
    morvek_test::write_file(root / "tests/ui/kit/base/clock/clock_test.cpp",
                            "#include \"ui/kit/controls/popup/popup.hpp\"\n");
    std::string out;
    EXPECT_EQ(check(root, out), 0) << out;

    morvek_test::write_file(root / "src/ui/kit/base/clock/clock.hpp",
                            "#pragma once\n#include \"ui/kit/controls/widgets/button.hpp\"\n");
    EXPECT_EQ(check(root, out), 1) << out;
    EXPECT_NE(out.find("src/ui/kit/base/clock/clock.hpp ui/kit/controls/widgets/button.hpp (morvek_kit_base -> "
                       "morvek_kit_controls)"),
              std::string::npos)
        << out;

    morvek_test::write_file(root / "src/ui/kit/base/clock/clock.hpp", "#pragma once\n");
    morvek_test::write_file(root / "src/ui/kit/controls/widgets/button.hpp",
                            "#pragma once\n#include \"ui/kit/controls/popup/popup.hpp\"\n");
    EXPECT_EQ(check(root, out), 1) << out;
    EXPECT_NE(out.find("a cycle in morvek_kit_controls: popup widgets"), std::string::npos) << out;
    EXPECT_NE(out.find("widgets -> popup: src/ui/kit/controls/widgets/button.hpp ui/kit/controls/popup/popup.hpp"),
              std::string::npos)
        << out;
}

}  // namespace
