// Our TOML reader against toml++: a text both accept has equal values and
// the same line for every key, table and array.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/toml_reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    auto ours = toml_doc::parse(in);
    if (!ours.ok()) return 0;
    auto theirs = toml::parse(in);
    if (!theirs) return 0;
    toml_reference::Compare c(in);
    c.table(ours->root(), theirs.table(), "");
    if (!c.problems.empty()) {
        std::fprintf(stderr, "%s\n", c.problems.front().c_str());
        std::abort();
    }
    return 0;
}
