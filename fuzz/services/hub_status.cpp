// A status document pins a release only under a plain release name: the
// pinned base stays below the release folder. One segment of letters,
// digits, "-", "." and "_" that does not begin with a dot cannot climb, so
// a name such as 1..2 is plain. The fuzz build names no project account,
// so the target puts in the tests' own: without one nothing is pinned and
// the input is never read.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/hub/hub.hpp"
#include "services/mirror/identity.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"

namespace {

// The own server's latest-release folder, checked to pin a plain name.
const std::string& own_latest() {
    static const morvek_test::UseIdentity account{morvek_test::net::test_identity()};
    static const std::string base = [] {
        std::string b = mirror::identity().own_base() + "/a/b/releases/latest/download";
        if (hub::pinned_base(b, std::string(R"({"catalog":"v1"})")) == b) std::abort();
        return b;
    }();
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string& base = own_latest();
    const std::string got = hub::pinned_base(base, in);
    if (got != base) {
        const std::string_view name = std::string_view(got).substr(got.rfind('/') + 1);
        if (got.compare(0, base.size() - 16, base, 0, base.size() - 16) != 0) std::abort();
        if (got.size() != base.size() - 16 + 10 + name.size()) std::abort();
        if (name.empty() || name.front() == '.') std::abort();
        for (const char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') std::abort();
    }
    return 0;
}
