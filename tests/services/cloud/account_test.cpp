// The account files and the recovery phrase.
#include "services/cloud/account.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>

#include "core/platform/random.hpp"
#include "support/child.hpp"
#include "support/services/cloud/random_source.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace cloud::account;
using morvek_test::read_file;
using morvek_test::write_file;

std::string python_phrases(const std::vector<std::string>& keys) {
    std::string cmd = "python3 " + std::string(MORVEK_TEST_DATA) + "/cloud/phrase.py";
    for (const auto& k : keys) cmd += " " + k;
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    return out;
}

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

Made failing(std::size_t) { return base::err(std::string("no entropy")); }

}  // namespace

TEST(CloudPhrase, MatchesPythonAndSha256sum) {
    std::mt19937_64 rng(7);
    std::vector<std::string> keys = {std::string(64, '0'), std::string(64, 'f'), "00" + std::string(62, 'f')};
    for (int i = 0; i < 5; ++i) {
        std::string raw(32, '\0');
        for (char& c : raw) c = static_cast<char>(rng());
        keys.push_back(platform::hex(raw));
    }
    std::string want;
    for (const auto& k : keys) want += phrase(k).value() + "\n";
    EXPECT_EQ(python_phrases(keys), want);
    EXPECT_EQ(phrase(std::string(64, '0')).value(),
              "2222-2222-2222-2222-2222-2222-2222-2222-2222-2222-2222-2222-2222-B");
}

TEST(CloudPhrase, RoundTripsRandomKeys) {
    for (int i = 0; i < 2000; ++i) {
        const std::string key = platform::hex(platform::secure_random(32).value());
        auto p = phrase(key);
        ASSERT_TRUE(p) << key;
        ASSERT_EQ(p->size(), 66u);
        ASSERT_EQ(key_from_phrase(*p).value(), key) << *p;
    }
}

TEST(CloudPhrase, FormsAndErrors) {
    const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string p = phrase(key).value();
    std::string upper_key = key;
    for (char& c : upper_key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(phrase(upper_key).value(), p);
    std::string lower = p, bare, spaced;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : p)
        if (c != '-') bare += c;
    for (std::size_t i = 0; i < bare.size(); ++i)
        spaced += std::string(i % 7 == 0 ? "\n " : i % 5 == 0 ? "\xC2\xA0" : "") + bare[i];
    for (const auto& form : {lower, bare, spaced}) EXPECT_EQ(key_from_phrase(form).value(), key) << form;

    std::string typo = p;
    typo.back() = typo.back() == '2' ? '3' : '2';
    std::string with_o = bare.substr(0, 52) + "o";
    const std::pair<std::string, std::string> errors[] = {
        {phrase(key.substr(0, 62)).error(), "the key is not 32 bytes"},
        {phrase("").error(), "the key is not 32 bytes"},
        {phrase(key.substr(0, 63) + "g").error(), "the key is not 32 bytes"},
        {key_from_phrase(bare.substr(0, 52)).error(), "the phrase has 52 characters, 53 expected"},
        {key_from_phrase(with_o).error(), "'O' is not in a phrase"},
        {key_from_phrase(bare.substr(0, 52) + "\xD0\x90").error(), "'\xD0\x90' is not in a phrase"},
        {key_from_phrase(std::string(53, 'Z')).error(), "the phrase is out of range"},
        {key_from_phrase(typo).error(), "the phrase has a typo (its check digit does not match)"},
    };
    for (const auto& [got, want] : errors) EXPECT_EQ(got, want);
}

TEST(CloudAccountFiles, KeysAreOwnersOnlyWithoutNewlineAndReplacedAtomically) {
    morvek_test::TempDir tmp("cloud-account");
    const fs::path dir = tmp / "data" / "cloud";
    const std::string key(64, 'c');
    EXPECT_FALSE(load_key(dir));
    EXPECT_TRUE(forget_key(dir)) << "nothing to forget is fine";
    fs::create_directories(dir);
    write_file(dir / "account.key.tmp", "stale");
    ASSERT_TRUE(store_key(dir, key));
    EXPECT_FALSE(fs::exists(dir / "account.key.tmp"));
    EXPECT_EQ(read_file(dir / "account.key"), key);
    EXPECT_EQ(mode_of(dir / "account.key"), 0600u);
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(load_key(dir), key);
    EXPECT_FALSE(fs::exists(dir / "account.key.previous"));

    // Another key in its place keeps the first beside it.
    const std::string other(32, 'd');
    ASSERT_TRUE(store_key(dir, other));
    EXPECT_EQ(read_file(dir / "account.key.previous"), key);
    EXPECT_EQ(mode_of(dir / "account.key.previous"), 0600u);
    EXPECT_EQ(load_key(dir), other);

    const std::pair<std::string, std::optional<std::string>> reads[] = {{key + "\n", key},
                                                                        {"  " + key + "\r\n", key},
                                                                        {std::string(31, 'a'), std::nullopt},
                                                                        {std::string(64, 'A'), std::nullopt},
                                                                        {std::string(5000, 'a'), std::nullopt},
                                                                        {"", std::nullopt}};
    for (const auto& [text, want] : reads) {
        write_file(dir / "account.key", text);
        EXPECT_EQ(load_key(dir), want) << text.size();
    }
    EXPECT_EQ(write_key_file(dir, "account.key", "xyz").error().text, "account_key: too short");
    ASSERT_TRUE(forget_key(dir));
    fs::create_symlink(dir / "account.key.previous", dir / "account.key");
    EXPECT_FALSE(load_key(dir)) << "a link is not followed";
}

TEST(CloudAccountFiles, PendingKeyAndDeviceIdAreMadeOnceAndKept) {
    morvek_test::TempDir tmp("cloud-pending");
    const fs::path dir = tmp / "cloud";
    const std::string first = pending_key(dir).value();
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(pending_key(dir).value(), first);
    EXPECT_EQ(mode_of(dir / "pending.key"), 0600u);
    ASSERT_TRUE(forget_pending(dir));
    EXPECT_NE(pending_key(dir).value(), first);
    write_file(dir / "pending.key", "junk");
    EXPECT_EQ(pending_key(dir).value().size(), 64u);

    const std::string id = device_id(dir).value();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(device_id(dir).value(), id);
    EXPECT_EQ(read_file(dir / "device.id"), id);
    std::string upper = id;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    write_file(dir / "device.id", upper.find_first_of("abcdef") == std::string::npos ? "ABCDEF" : upper);
    EXPECT_NE(device_id(dir).value(), id);

    morvek_test::cloud::use_random_source(failing);
    ASSERT_TRUE(forget_pending(dir));
    EXPECT_EQ(pending_key(dir).error(), "random: no entropy");
    write_file(dir / "device.id", "");
    EXPECT_EQ(device_id(dir).error(), "random: no entropy");
    morvek_test::cloud::use_random_source(nullptr);
}
