// The telemetry's own files on arbitrary bytes: the state file, an item
// file's header, the run file and the pending crash. The first byte picks
// the reader. Whatever reads back writes and reads again to the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/telemetry/crash.hpp"
#include "services/telemetry/events.hpp"
#include "services/telemetry/queue.hpp"
#include "services/telemetry/state.hpp"

namespace {

template <class T>
void round_trip(std::string_view text) {
    auto r = record::read<T>(text);
    if (!r) return;
    auto again = record::read<T>(record::to_text(*r));
    if (!again || !(*again == *r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            auto s = telemetry::state::parse(text);
            if (s && telemetry::state::parse(telemetry::state::to_text(*s)) != s) std::abort();
            break;
        }
        case 1: {
            auto item = telemetry::queue::parse_item(text);
            if (item) {
                if (!telemetry::queue::known_path(item->first.path) || item->second > text.size()) std::abort();
                auto again =
                    telemetry::queue::parse_item(telemetry::queue::item_text(item->first, text.substr(item->second)));
                if (!again || !(again->first == item->first)) std::abort();
            }
            break;
        }
        case 2: round_trip<telemetry::events::Run>(text); break;
        default: round_trip<telemetry::crash::Pending>(text); break;
    }
    return 0;
}
