// The hub catalog reader: any bytes give a catalog or a message, and an
// accepted catalog holds only safe ids, names, paths and lowercase digests.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/hub/catalog.hpp"
#include "services/hub/guards.hpp"

namespace {

void lower_hex(const std::string& d) {
    if (d.size() != 64) std::abort();
    for (char c : d)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto c = hub::Catalog::parse(in);
    if (!c) {
        if (!c.error().starts_with("index.json: ")) std::abort();
        return 0;
    }
    for (const auto& e : c->entries) {
        if (!hub::safe_id(e.id)) std::abort();
        for (const auto& r : e.requires_)
            if (!hub::safe_id(r)) std::abort();
        for (const auto& f : e.files) {
            if (!hub::safe_location(f.path)) std::abort();
            if (e.kind != hub::Kind::Mod && !hub::safe_name(f.name)) std::abort();
            if (f.archive && e.kind != hub::Kind::Mod) std::abort();
            lower_hex(f.sha256);
            if (f.wrapped && (*f.wrapped != "zip" || !f.member || !hub::safe_name(*f.member) || !f.archive_sha256))
                std::abort();
        }
    }
    // Written back, it reads as the same catalog.
    auto again = hub::Catalog::parse(record::to_text(*c));
    if (!again || !(*again == *c)) std::abort();
    (void)hub::Catalog::listed_on(*c, hub::Date{2026, 1, 1});
    return 0;
}
