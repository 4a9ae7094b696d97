#include "entry/usage.hpp"

#include <cstdio>
#include <string_view>

#include "authoring/difftest/cli.hpp"
#include "core/diag/secret.hpp"
#include "core/platform/env.hpp"

namespace entry {

namespace {

// Options with a value after them, and plain flags.
constexpr std::string_view WITH_VALUE[] = {"--trailer", "--out", "--frames", "--hashes", "--every", "--encoder"};
constexpr std::string_view FLAGS[] = {"--plan", "--preview", "--editor"};

bool in(std::string_view a, const auto& list) {
    for (std::string_view s : list)
        if (a == s) return true;
    return false;
}

// The variable that gives an option's value when the option ends the
// arguments: the shot file's and the video's.
bool stands_in(std::string_view option) {
    if (option == "--trailer") {
        const auto shot = platform::env_text("MORVEK_TRAILER_SHOT");
        return shot && !shot->empty();
    }
    return option == "--out" && platform::env_text("MORVEK_TRAILER_RECORD").has_value();
}

}  // namespace

std::string usage_text() { return std::string(USAGE) + difftest::USAGE + USAGE_VARIABLES; }

UsageCheck check_arguments(const std::vector<std::string>& args) {
    UsageCheck out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage_text().c_str(), stdout);
            std::fflush(stdout);
            out.exit_code = 0;
            return out;
        }
        if (in(a, WITH_VALUE)) {
            // Without its value the run would go on as if the option were not
            // there (a render writing nothing, the default encoder): unless
            // its variable gives the value, that is a usage error.
            if (i + 1 < args.size()) {
                ++i;
                continue;
            }
            if (stands_in(a)) continue;
            out.refused = std::string(a) + " needs a value";
            break;
        }
        if (in(a, FLAGS)) continue;
        if (a == "--studio") {
            // An optional package folder follows.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) ++i;
            continue;
        }
        out.refused = "unknown argument " + diag::shown(a);
        break;
    }
    if (!out.refused.empty()) {
        std::fprintf(stderr, "morvek: %s\n\n%s", out.refused.c_str(), usage_text().c_str());
        std::fflush(stderr);
        out.exit_code = 2;
    }
    return out;
}

}  // namespace entry
