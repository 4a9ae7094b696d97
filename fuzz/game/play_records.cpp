// The chronicle, journal and marks-file readers on arbitrary text: no crash,
// the marks file always reads (unreadable text as no records), and whatever
// reads writes back to text that reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/record/record.hpp"
#include "game/rules/chronicle/chronicle.hpp"
#include "game/rules/journal/history.hpp"
#include "game/rules/marks/records.hpp"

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
    std::string_view text(reinterpret_cast<const char*>(data), size);
    round_trip<rules::chronicle::Chronicle>(text);
    round_trip<rules::journal::History>(text);
    round_trip<rules::marks::RunMark>(text);
    auto marks = rules::marks::Records::from_json(text);
    if (!(rules::marks::Records::from_json(marks.to_json()) == marks)) std::abort();
    return 0;
}
