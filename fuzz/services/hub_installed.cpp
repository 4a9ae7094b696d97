// The installed list: any text reads as a list or fails whole, and a list
// read is written back in the form it reads again as.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/hub/catalog.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    auto list = record::read<hub::Installed>(in);
    if (!list) return 0;
    auto again = record::read<hub::Installed>(record::to_pretty(*list));
    if (!again || !(*again == *list)) std::abort();
    return 0;
}
