#include "qm/install/dotenv.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child.hpp"

namespace {

TEST(Dotenv, SetsWhatIsUnsetAndNeverLogsSecrets) {
    auto dir = morvek_test::scratch_dir();
    auto file = dir / ".env";
    morvek_test::write_file(file,
                            "# install variables\n"
                            "MORVEK_QM_DIR=\"/games/Quelmarch\"\n"
                            "export MORVEK_HUB_DIR=/hub\n"
                            "hub_api_Key=abc123\n"
                            "MORVEK_MIRROR=https://me:pw@mirror.example/x\n"
                            "\n");
    ::setenv("MORVEK_HUB_DIR", "/mine", 1);
    ::unsetenv("MORVEK_QM_DIR");
    ::unsetenv("hub_api_Key");
    ::unsetenv("MORVEK_MIRROR");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(qm::install::load_dotenv_file(file));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(std::getenv("MORVEK_QM_DIR"), "/games/Quelmarch");
    EXPECT_STREQ(std::getenv("MORVEK_HUB_DIR"), "/mine");
    EXPECT_STREQ(std::getenv("hub_api_Key"), "abc123");
    std::string lines;
    for (std::size_t pos = 0; pos < err.size();) {
        auto nl = err.find('\n', pos);
        lines += err.substr(pos + 11, nl - pos - 10);
        pos = nl + 1;
    }
    EXPECT_EQ(lines, ".env: " + file.string() +
                         "\n  MORVEK_QM_DIR=/games/Quelmarch\n"
                         "  MORVEK_HUB_DIR already set, the file's value is not used\n"
                         "  hub_api_Key set (value not logged)\n"
                         "  MORVEK_MIRROR=https://mirror.example/x\n");
    EXPECT_FALSE(qm::install::load_dotenv_file(dir / "none"));
    for (const char* v : {"MORVEK_QM_DIR", "MORVEK_HUB_DIR", "hub_api_Key", "MORVEK_MIRROR"}) ::unsetenv(v);
    std::filesystem::remove_all(dir);
}

}  // namespace
