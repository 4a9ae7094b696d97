// The dotenv-style file ".env" of install variables: read into the process
// environment once at start-up, before any other thread runs. A variable
// already set keeps its value. Values of secret-looking names are never
// logged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::install {

struct EnvPair {
    std::string key, value;
    bool operator==(const EnvPair&) const = default;
};

// The key=value lines of the file: a leading byte-order mark and "export "
// prefixes dropped, a pair of the same quotes around the whole value
// removed, "#" lines, lines without "=" and empty keys skipped. There are no
// comments after a value: a "#" in it is kept.
std::vector<EnvPair> parse_env(std::string_view text);

// Whether the program reads the variable before the ".env" files are
// loaded (the log, the crash test, the trailer and the lab flags), so a
// file's value could never take effect.
bool read_before_dotenv(std::string_view key);

// A value's leading "~" (alone or before "/") as the HOME folder, as the
// shell writes the install folder.
std::string home_expanded(const std::string& value);

// Reads one file; with morvek_only, keys not beginning "MORVEK_" are logged
// as ignored; a variable read before the file is logged as ignored. False
// when the file cannot be read (logged unless it is missing).
bool load_dotenv_file(const std::filesystem::path& file, bool morvek_only = false);

// ".env" in the working folder, then ".env" in the executable's folder (even
// when they are one file), both MORVEK_ variables only. Called once by the
// entry before any other thread starts.
void load_dotenv();

}  // namespace qm::install
