#include "qm/install/dotenv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "qm/install/locate.hpp"
#include "qm/install/log_lines.hpp"
#include "qm/install/tree.hpp"

namespace {

using namespace testtree;
using qm::install::EnvPair;

TEST(Dotenv, Lines) {
    auto pairs = qm::install::parse_env(
        "# comment\r\n"
        "export MORVEK_QM_DIR=\"/games/Quel march\"\r\n"
        "  MORVEK_A = 'x' \n"
        "MORVEK_B=\"mixed'\n"
        "no equals\n"
        "=empty key\n"
        "MORVEK_C=a=b\n"
        "MORVEK_D=\"\n"
        "MORVEK_E=\n");
    std::vector<EnvPair> want = {{"MORVEK_QM_DIR", "/games/Quel march"}, {"MORVEK_A", "x"}, {"MORVEK_B", "\"mixed'"},
                                 {"MORVEK_C", "a=b"}, {"MORVEK_D", "\""}, {"MORVEK_E", ""}};
    EXPECT_EQ(pairs, want);
}

TEST(Dotenv, ShownValues) {
    EXPECT_EQ(qm::install::shown_value("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
    EXPECT_EQ(qm::install::shown_value("https://user:pw@host.example/x?y"), "\"https://host.example/x?y\"");
    EXPECT_EQ(qm::install::shown_value("mail me@host"), "\"mail me@host\"");
}

TEST(Dotenv, AppliesWithItsLogLines) {
    TempDir t;
    EnvVar a("MORVEK_TEST_ENV_A", std::nullopt);
    EnvVar b("MORVEK_TEST_ENV_B", "kept");
    EnvVar tok("MORVEK_TEST_TOKEN", std::nullopt);
    EnvVar other("TEST_ENV_OTHER", std::nullopt);
    EnvVar short_name("MORVEK", std::nullopt);
    write(t / ".env",
          "MORVEK_TEST_ENV_A=one\nMORVEK_TEST_ENV_B=two\nMORVEK_TEST_TOKEN=s3cret\nTEST_ENV_OTHER=x\nMORVEK_TEST_ENV_A=again\n");

    LogLines log;
    ASSERT_TRUE(qm::install::load_dotenv_file(t / ".env", true));
    auto lines = log.take();
    std::vector<std::string> want = {".env: " + (t / ".env").string(),
                                     "  MORVEK_TEST_ENV_A=\"one\"",
                                     "  MORVEK_TEST_ENV_B already set, the file's value is not used",
                                     "  MORVEK_TEST_TOKEN set (value not logged)",
                                     "  TEST_ENV_OTHER ignored (only MORVEK_ variables are read from this file)",
                                     "  MORVEK_TEST_ENV_A already set, the file's value is not used"};
    EXPECT_EQ(lines, want);
    EXPECT_STREQ(std::getenv("MORVEK_TEST_ENV_A"), "one");
    EXPECT_STREQ(std::getenv("MORVEK_TEST_ENV_B"), "kept");
    EXPECT_STREQ(std::getenv("MORVEK_TEST_TOKEN"), "s3cret");
    EXPECT_EQ(std::getenv("TEST_ENV_OTHER"), nullptr);

    // Outside the working folder any name is set, its value unlogged.
    LogLines log2;
    write(t / "exe/.env", "TEST_ENV_OTHER=y\n");
    ASSERT_TRUE(qm::install::load_dotenv_file(t / "exe/.env", false));
    auto lines2 = log2.take();
    ASSERT_GE(lines2.size(), 2u);
    EXPECT_EQ(lines2[1], "  TEST_ENV_OTHER set (value not logged)");
    EXPECT_STREQ(std::getenv("TEST_ENV_OTHER"), "y");

    EXPECT_FALSE(qm::install::load_dotenv_file(t / "none/.env", true));
}

// Started in its own folder, the program reads its .env once, as the
// working folder's file: only MORVEK_ names.
TEST(Dotenv, ProgramFolderAsWorkingFolderReadsOnce) {
    auto exe = qm::install::exe_folder();
    ASSERT_TRUE(exe);
    const auto file = *exe / ".env";
    ASSERT_FALSE(std::filesystem::exists(file)) << "a stray " << file;
    EnvVar ours("MORVEK_TEST_ONCE", std::nullopt);
    EnvVar other("TEST_ENV_ONCE", std::nullopt);
    write(file, "MORVEK_TEST_ONCE=1\nTEST_ENV_ONCE=x\n");
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(*exe);

    LogLines log;
    qm::install::load_dotenv();
    const auto lines = log.take();
    std::filesystem::current_path(was);
    std::filesystem::remove(file);

    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(".env: "); }),
              1);
    EXPECT_STREQ(std::getenv("MORVEK_TEST_ONCE"), "1");
    EXPECT_EQ(std::getenv("TEST_ENV_ONCE"), nullptr);
}

}  // namespace
