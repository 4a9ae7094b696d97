// Package paths and .editor paths: any text is admitted unchanged or refused
// with its quoted form; an admitted one never climbs out, never starts at a
// root and never names a share or a device.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "packages/pack/files/files.hpp"
#include "authoring/studio/guarded.hpp"
#include "authoring/studio/listing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    if (auto rel = studio::safe_rel(in)) {
        if (rel.value().string() != in || in.empty() || in.front() == '/' || in.find('\\') != in.npos) std::abort();
        if (pack::files::refused_path(in)) std::abort();
        for (const auto& part : rel.value())
            if (part == "..") std::abort();
    } else if (!rel.error().starts_with("not a package path: \"")) {
        std::abort();
    }
    if (auto parts = studio::guarded::parts_of(in)) {
        std::string joined;
        for (const auto& p : parts.value()) {
            if (p.empty() || p == "." || p == ".." || p.find_first_of("\\:/") != p.npos) std::abort();
            joined += (joined.empty() ? "" : "/") + p;
        }
        if (joined != in) std::abort();
    } else if (!parts.error().ends_with(" is not a path under .editor/")) {
        std::abort();
    }
    return 0;
}
