// The studio's pasted objects: any text gives the objects or an error text,
// and the same text always gives the same answer.
#include <cstdint>
#include <string_view>

#include "authoring/pack_tools/compile/objects.hpp"

namespace {
void check(bool holds) {
    if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto a = pack_tools::compile::objects_of_fragment("W", text);
    auto b = pack_tools::compile::objects_of_fragment("W", text);
    check(a.ok() == b.ok());
    if (a.ok()) check(*a == *b);
    else check(!a.error().empty() && a.error() == b.error());
    return 0;
}
