#include "formats/qm/install/dotenv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/diag/secret.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/install/log_lines.hpp"
#include "formats/qm/install/tree.hpp"

namespace {

using namespace testtree;
namespace fs = std::filesystem;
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
        "MORVEK_E=\n"
        "MORVEK_F=\"quoted # kept\" # no comment\n"
        "MORVEK_G=/games/Quel #2\n"
        "MORVEK_H=no#comment\n"
        "MORVEK_I='x' tail\n"
        "MORVEK_J=\"#\"\n");
    std::vector<EnvPair> want = {{"MORVEK_QM_DIR", "/games/Quel march"},
                                 {"MORVEK_A", "x"},
                                 {"MORVEK_B", "\"mixed'"},
                                 {"MORVEK_C", "a=b"},
                                 {"MORVEK_D", "\""},
                                 {"MORVEK_E", ""},
                                 {"MORVEK_F", "\"quoted # kept\" # no comment"},
                                 {"MORVEK_G", "/games/Quel #2"},
                                 {"MORVEK_H", "no#comment"},
                                 {"MORVEK_I", "'x' tail"},
                                 {"MORVEK_J", "#"}};
    EXPECT_EQ(pairs, want);
    // A byte-order mark before the first name.
    EXPECT_EQ(qm::install::parse_env("\xEF\xBB\xBFMORVEK_A=1\n"), (std::vector<EnvPair>{{"MORVEK_A", "1"}}));
}

TEST(Dotenv, ShownValues) {
    EXPECT_EQ(diag::shown("a\"b\\c\n"), "\"a\\\"b\\\\c\\n\"");
    EXPECT_EQ(diag::shown("https://user:pw@host.example/x?y"), "\"https://host.example/x?y\"");
    EXPECT_EQ(diag::shown("mail me@host"), "\"mail me@host\"");
    EXPECT_EQ(diag::shown("user:pw@proxy:8080"), "\"proxy:8080\"");
}

TEST(Dotenv, AppliesWithItsLogLines) {
    TempDir t;
    EnvVar a("MORVEK_TEST_ENV_A", std::nullopt);
    EnvVar b("MORVEK_TEST_ENV_B", "kept");
    EnvVar tok("MORVEK_TEST_TOKEN", std::nullopt);
    EnvVar other("TEST_ENV_OTHER", std::nullopt);
    EnvVar short_name("MORVEK", std::nullopt);
    write(t / ".env",
          "MORVEK_TEST_ENV_A=one\nMORVEK_TEST_ENV_B=two\nMORVEK_TEST_TOKEN=s3cret\nTEST_ENV_OTHER=x\nMORVEK_TEST_ENV_A="
          "again\n");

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

    // A variable the program reads before the file cannot take effect there.
    LogLines log2;
    EnvVar log_var("MORVEK_LOG", std::nullopt);
    write(t / "early/.env", "MORVEK_LOG=/tmp/elsewhere.log\nMORVEK_TRAILER_SHOT=x\n");
    ASSERT_TRUE(qm::install::load_dotenv_file(t / "early/.env", true));
    auto lines2 = log2.take();
    ASSERT_EQ(lines2.size(), 3u);
    EXPECT_EQ(lines2[1], "  MORVEK_LOG ignored (it is read before this file; set it in the environment)");
    EXPECT_EQ(std::getenv("MORVEK_LOG"), nullptr);

    EXPECT_FALSE(qm::install::load_dotenv_file(t / "none/.env", true));
}

TEST(Dotenv, ALeadingTildeIsTheHomeFolder) {
    TempDir t;
    EnvVar home("HOME", "/home/me");
    EnvVar qm_dir("MORVEK_TEST_TILDE", std::nullopt);
    struct Case {
        const char* value;
        const char* want;
    };
    for (const Case& c :
         {Case{"~/Games/Quelmarch", "/home/me/Games/Quelmarch"}, Case{"~", "/home/me"},
          Case{"\"~/Games\"", "/home/me/Games"}, Case{"~other/x", "~other/x"}, Case{"/a/~/b", "/a/~/b"}}) {
        ::unsetenv("MORVEK_TEST_TILDE");
        write(t / ".env", std::string("MORVEK_TEST_TILDE=") + c.value + "\n");
        LogLines log;
        ASSERT_TRUE(qm::install::load_dotenv_file(t / ".env", true));
        EXPECT_STREQ(std::getenv("MORVEK_TEST_TILDE"), c.want) << c.value;
        const auto lines = log.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "  MORVEK_TEST_TILDE=\"" + std::string(c.want) + "\"");
    }
}

TEST(Dotenv, AFileThatCannotBeReadIsSaid) {
    TempDir t;
    fs::create_directories(t / "folder/.env");
    fs::create_directories(t / "loop");
    fs::create_symlink(".env", t / "loop/.env");
    struct Case {
        fs::path file;
        const char* why;
    };
    for (const Case& c :
         {Case{t / "folder/.env", "it is a folder"}, Case{t / "loop/.env", "Too many levels of symbolic links"}}) {
        LogLines log;
        EXPECT_FALSE(qm::install::load_dotenv_file(c.file, true));
        EXPECT_EQ(log.take(), std::vector<std::string>{".env: \"" + c.file.string() + "\" cannot be read (" + c.why +
                                                       "); its variables are not used"});
    }
    LogLines none;
    EXPECT_FALSE(qm::install::load_dotenv_file(t / "missing/.env", true));
    EXPECT_EQ(none.take(), std::vector<std::string>{});
}

// Both cases write the one .env beside the test program, so they run in
// one test: apart, parallel test processes would race on that file.
// Started in its own folder, the program reads its .env as the working
// folder's file and again as the one beside it, which then finds every
// variable set: only MORVEK_ names.
void program_folder_as_working_folder_reads_twice() {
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
              2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  MORVEK_TEST_ONCE already set, the file's value is not used"),
              lines.end());
    EXPECT_STREQ(std::getenv("MORVEK_TEST_ONCE"), "1");
    EXPECT_EQ(std::getenv("TEST_ENV_ONCE"), nullptr);
}

// The file beside the program must not steer the processes Morvek starts
// either (LD_PRELOAD and the like): MORVEK_ names only.
void program_folder_file_takes_only_morvek_variables() {
    auto exe = qm::install::exe_folder();
    ASSERT_TRUE(exe);
    const auto file = *exe / ".env";
    ASSERT_FALSE(std::filesystem::exists(file)) << "a stray " << file;
    TempDir t;
    EnvVar ours("MORVEK_TEST_BESIDE", std::nullopt);
    EnvVar other("TEST_ENV_BESIDE", std::nullopt);
    write(file, "MORVEK_TEST_BESIDE=1\nTEST_ENV_BESIDE=x\n");
    const auto was = std::filesystem::current_path();
    std::filesystem::current_path(t.path());

    LogLines log;
    qm::install::load_dotenv();
    const auto lines = log.take();
    std::filesystem::current_path(was);
    std::filesystem::remove(file);

    EXPECT_STREQ(std::getenv("MORVEK_TEST_BESIDE"), "1");
    EXPECT_EQ(std::getenv("TEST_ENV_BESIDE"), nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "  TEST_ENV_BESIDE ignored (only MORVEK_ variables are read from this file)"),
              lines.end());
}

TEST(Dotenv, TheFileBesideTheProgram) {
    {
        SCOPED_TRACE("as the working folder");
        program_folder_as_working_folder_reads_twice();
    }
    SCOPED_TRACE("beside another working folder");
    program_folder_file_takes_only_morvek_variables();
}

}  // namespace
