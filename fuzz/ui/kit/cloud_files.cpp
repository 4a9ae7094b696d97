// The cloud folder's small files and the texts around them are read back
// from disk or the service: "synced.json", side files, benchmark reports,
// the remembered hub offer and program versions. Each reader refuses or
// reads, never crashes, and what it reads writes back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/cloud/merge.hpp"
#include "core/record/record.hpp"
#include "ui/kit/reports/cloud_store/side.hpp"
#include "ui/kit/reports/cloud_store/synced.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/json.hpp"

namespace {

template <class T>
void round_trip(std::string_view in) {
    auto v = record::read<T>(in);
    if (!v) return;
    auto again = record::read<T>(record::to_text(*v));
    if (!again || !(*again == *v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    round_trip<ui::cloud_store::SyncState>(in);
    round_trip<ui::cloud_store::Side>(in);
    if (auto b = wire::read<wire::cloud::BenchReport>(in)) {
        auto again = wire::read<wire::cloud::BenchReport>(wire::to_json(*b));
        if (!again) std::abort();
    }
    // A version is never newer than itself, and two versions are not both
    // newer than each other.
    const size_t cut = in.find('\n');
    const std::string_view a = in.substr(0, cut), b = cut == std::string_view::npos ? "" : in.substr(cut + 1);
    if (cloud::merge::newer_version(a, a)) std::abort();
    if (cloud::merge::newer_version(a, b) && cloud::merge::newer_version(b, a)) std::abort();
    return 0;
}
