// The action-list line reader on arbitrary bytes: it answers an action or a
// message that names its line and column, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/difftest/action.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto a = difftest::read_action_line(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!a && a.error().text().find(" at line 1 column ") == std::string::npos) std::abort();
    return 0;
}
