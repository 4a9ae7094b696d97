// A status document pins a release only under a plain release name: the
// pinned base stays below the release folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hub/hub.hpp"
#include "mirror/identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const std::string base = mirror::identity().own_base() + "/a/b/releases/latest/download";
    const std::string got = hub::pinned_base(base, in);
    if (got != base) {
        const std::string_view name = std::string_view(got).substr(got.rfind('/') + 1);
        if (name.empty() || name.front() == '.' || got.find("..") != std::string::npos) std::abort();
    }
    return 0;
}
