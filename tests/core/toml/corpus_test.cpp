// The corpus in tests/data/toml: valid TOML 1.0 documents with the values
// Python's tomllib reads from them (the .json beside each), documents both
// refuse, and TOML 1.1.0 documents with hand-written values. toml++ gives the
// same values and the same line for every key, table and array.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/toml_reference.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"
#include "support/core/toml/write_back.hpp"
#include "support/skip.hpp"

namespace toml_doc {
namespace {

namespace fs = std::filesystem;
const fs::path CORPUS = fs::path(MORVEK_TEST_DATA) / "toml";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> files(const char* folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(CORPUS / folder))
        if (e.path().extension() == ".toml") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Our tree against tomllib's tagged values.
void same(const nlohmann::json& want, Value got, const std::string& path, std::vector<std::string>& problems) {
    auto note = [&](const std::string& what) { problems.push_back(path + ": " + what); };
    const bool scalar = want.is_object() && want.size() == 2 && want.contains("type") && want["type"].is_string() &&
                        want.contains("value") && want["value"].is_string();
    if (want.is_array()) {
        if (got.kind() != Kind::Array || got.size() != want.size()) return note("not an array of that length");
        std::size_t i = 0;
        for (Value e : got.elements()) {
            same(want[i], e, path + "[" + std::to_string(i) + "]", problems);
            ++i;
        }
        return;
    }
    if (!scalar) {
        if (got.kind() != Kind::Table || got.size() != want.size()) return note("not a table of that size");
        for (Key k : got.keys()) {
            const std::string name(k.name());
            if (!want.contains(name)) {
                note("extra key " + name);
                continue;
            }
            same(want[name], k.value(), path + "." + name, problems);
        }
        return;
    }
    const std::string type = want["type"], value = want["value"];
    if (type == "string") {
        if (got.kind() != Kind::String || got.text() != value) note("string differs");
    } else if (type == "integer") {
        // Past 128 bits only the literal is kept: its digits are the value.
        auto n = to_integer(got.literal());
        std::string digits;
        for (char c : got.literal())
            if (c != '_' && c != '+') digits += c;
        if (got.kind() != Kind::Integer || (n ? decimal(*n) : digits) != value) note("integer differs");
    } else if (type == "float") {
        double x = 0;
        if (value == "nan") x = std::nan("");
        else if (value == "inf") x = std::numeric_limits<double>::infinity();
        else if (value == "-inf") x = -std::numeric_limits<double>::infinity();
        else std::from_chars(value.data(), value.data() + value.size(), x);
        auto ours = to_float(got.literal());
        const bool nan_either = std::isnan(x);  // tomllib writes every NaN without its sign
        if (got.kind() != Kind::Float || !ours ||
            !(nan_either ? std::isnan(*ours) : toml_reference::same_float(*ours, x)))
            note("float differs");
    } else if (type == "bool") {
        if (got.kind() != Kind::Boolean || got.boolean() != (value == "true")) note("boolean differs");
    } else {
        static const std::map<std::string, TimeKind> kinds = {{"datetime", TimeKind::OffsetDateTime},
                                                              {"datetime-local", TimeKind::LocalDateTime},
                                                              {"date-local", TimeKind::LocalDate},
                                                              {"time-local", TimeKind::LocalTime}};
        if (got.kind() != Kind::DateTime || got.time_kind() != kinds.at(type) ||
            toml_reference::iso(toml_reference::moment(got.raw())) != value)
            note("date-time differs");
    }
}

TEST(TomlCorpus, ValidDocumentsReadAsTomllibReadsThem) {
    const auto valid = files("valid");
    ASSERT_GE(valid.size(), 10u);
    for (const fs::path& p : valid) {
        const std::string text = slurp(p);
        auto d = parse(text);
        ASSERT_TRUE(d.ok()) << p << ": " << d.error().message << " at " << d.error().span.start;
        std::vector<std::string> problems;
        same(nlohmann::json::parse(slurp(fs::path(p).replace_extension(".json"))), d->root(), "", problems);
        EXPECT_TRUE(problems.empty()) << p << ": " << problems.front();
        EXPECT_EQ(morvek_test::write_back(*d), text) << p;
    }
}

TEST(TomlCorpus, TomlPlusPlusGivesTheSameValuesAndLines) {
    for (const fs::path& p : files("valid")) {
        const std::string text = slurp(p);
        auto theirs = toml::parse(text);
        // toml++ refuses integers past 64 bits; everything else it reads.
        if (p.filename() == "big_integers.toml") {
            EXPECT_FALSE(theirs) << p;
            continue;
        }
        ASSERT_TRUE(theirs) << p << ": " << theirs.error().description();
        auto ours = parse(text);
        ASSERT_TRUE(ours.ok());
        toml_reference::Compare c(text);
        c.table(ours->root(), theirs.table(), "");
        EXPECT_TRUE(c.problems.empty()) << p << ": " << c.problems.size() << " differences, first "
                                        << c.problems.front();
    }
}

TEST(TomlCorpus, InvalidDocumentsAreRefusedWithAnErrorInTheText) {
    const auto invalid = files("invalid");
    ASSERT_GE(invalid.size(), 40u);
    for (const fs::path& p : invalid) {
        const std::string text = slurp(p);
        auto d = parse(text);
        ASSERT_FALSE(d.ok()) << p;
        EXPECT_LE(d.error().span.start, d.error().span.end) << p;
        EXPECT_LE(d.error().span.end, text.size()) << p;
        EXPECT_FALSE(d.error().message.empty()) << p;
    }
}

TEST(TomlCorpus, NewerDocumentsReadTheirHandWrittenValues) {
    const auto newer = files("newer");
    ASSERT_GE(newer.size(), 3u);
    for (const fs::path& p : newer) {
        const std::string text = slurp(p);
        auto d = parse(text);
        ASSERT_TRUE(d.ok()) << p << ": " << d.error().message;
        std::vector<std::string> problems;
        same(nlohmann::json::parse(slurp(fs::path(p).replace_extension(".json"))), d->root(), "", problems);
        EXPECT_TRUE(problems.empty()) << p << ": " << problems.front();
        EXPECT_EQ(morvek_test::write_back(*d), text) << p;
    }
}

// The .json files are tomllib's own reading, and tomllib refuses every
// invalid document too.
TEST(TomlCorpus, TomllibAgreesWithTheCorpus) {
    if (std::system("python3 -c 'import tomllib' >/dev/null 2>&1") != 0) MORVEK_SKIP_OR_FAIL("no python3 with tomllib");
    const std::string cmd = "python3 " + std::string(MORVEK_SOURCE_DIR) + "/tests/core/toml/tomllib_check.py " +
                            CORPUS.string() + " >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace
}  // namespace toml_doc
