// The analytics records on arbitrary text: a read fails with a "json: "
// text or gives a record that checks without a crash and reads back from
// its written form to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/wire/analytics/perf.hpp"
#include "services/wire/analytics/records.hpp"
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
    const std::string once = wire::to_json(*r);
    auto again = wire::read<T>(once);
    // A NaN is written as null, which a float field reads as its default.
    if (!again || wire::to_json(wire::read<T>(wire::to_json(*again)).value()) != wire::to_json(*again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace wire::analytics;
    round_trip<Ping>(text);
    round_trip<LinkOut>(text);
    round_trip<InstallDelete>(text);
    round_trip<CrashReport>(text);
    round_trip<Event>(text);
    round_trip<EventBatch>(text);
    round_trip<BattleOutcome>(text);
    round_trip<DeviceInfo>(text);
    round_trip<PerfReport>(text);
    round_trip<BattleUpload>(text);
    return 0;
}
