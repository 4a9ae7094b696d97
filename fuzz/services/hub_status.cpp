// A status document pins a release only under a plain release name: the
// pinned base stays below the release folder. One segment of letters,
// digits, "-", "." and "_" that does not begin with a dot cannot climb, so
// a name such as 1..2 is plain.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/hub/hub.hpp"
#include "services/mirror/identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string base = mirror::identity().own_base() + "/a/b/releases/latest/download";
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
