// The action-entries decoder on arbitrary bytes: no crash, and whatever
// decodes encodes back to bytes that decode to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/recording/stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules::recording;
    auto entries = stream::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!entries) return 0;
    auto again = stream::decode(stream::encode(*entries));
    if (!again || !(*again == *entries)) std::abort();
    return 0;
}
