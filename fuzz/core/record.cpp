// Fuzzes the record reader: any input reads or fails cleanly, and whatever
// reads writes back (as compact text, as a value tree and indented) to text
// that reads to an equal record. The quick scanner gives the JSON library's
// tokens and errors.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/record/same_tokens.hpp"
#include "core/record/samples.hpp"

namespace {

template <class T>
void round_trip(std::string_view text) {
    auto first = record::read<T>(text);
    if (!first.ok()) {
        if (first.error().text().empty()) std::abort();
        return;
    }
    const T& v = first.value();
    for (const std::string& again : {record::to_text(v), record::to_text(record::to_value(v)), record::to_pretty(v)}) {
        auto second = record::read<T>(again);
        if (!second.ok() || !(second.value() == v)) std::abort();
    }
    auto tree = record::from_value<T>(record::to_value(v));
    if (!tree.ok() || !(tree.value() == v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto library = morvek_test::by_library(text);
    if (!morvek_test::difference(morvek_test::tokenized(text), library).empty()) std::abort();
    round_trip<sample::Body>(text);
    round_trip<sample::Unit>(text);
    round_trip<sample::Settings>(text);
    round_trip<std::vector<sample::Event>>(text);
    round_trip<record::Value>(text);
    return 0;
}
