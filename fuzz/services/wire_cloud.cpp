// The cloud records on arbitrary text: a read fails with a "json: " text or
// gives a record whose check never throws and whose written form reads back
// to an equal record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/wire/ack.hpp"
#include "services/wire/cloud/account.hpp"
#include "services/wire/cloud/save.hpp"
#include "services/wire/cloud/synced.hpp"
#include "services/wire/json.hpp"

namespace {

template <class T>
void round_trip(std::string_view text) {
    auto r = wire::read<T>(text);
    if (!r) {
        if (r.error().text().rfind("json: ", 0) != 0) std::abort();
        return;
    }
    if constexpr (wire::Validate<T>) {
        auto c = validate(*r);
        if (!c && c.error().text().empty()) std::abort();
    }
    auto again = wire::read<T>(wire::to_json(*r));
    if (!again) std::abort();
    // NaN floats write as null, which no longer reads; everything else is equal.
    if (wire::to_json(*again) != wire::to_json(*r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    round_trip<wire::Ack>(text);
    round_trip<wire::cloud::AccountCreated>(text);
    round_trip<wire::cloud::LinkIssued>(text);
    round_trip<wire::cloud::SaveMeta>(text);
    round_trip<wire::cloud::SaveList>(text);
    round_trip<wire::cloud::SavePut>(text);
    round_trip<wire::cloud::Marks>(text);
    round_trip<wire::cloud::HubList>(text);
    round_trip<wire::cloud::SyncedSettings>(text);
    round_trip<wire::cloud::BenchReport>(text);
    return 0;
}
