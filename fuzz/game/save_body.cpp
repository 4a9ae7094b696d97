// The save body reader on arbitrary text: no crash, no partial record, and
// whatever reads writes back to a body that reads as the same game.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/record/record.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/playthrough/save_body.hpp"
#include "support/game/rules/same_saved.hpp"
#include "support/game/rules/playthrough/body_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto events = record::read<std::vector<rules::playthrough::Event>>(text)) {
        auto again = record::read<std::vector<rules::playthrough::Event>>(record::to_text(*events));
        if (!again || !(*again == *events)) std::abort();
    }
    auto g = rules::playthrough::read_body(text);
    if (!g) return 0;
    const std::string body = morvek_test::body_text(*g);
    auto again = rules::playthrough::read_body(body);
    if (!again || !morvek_test::same_saved(*again, *g) || morvek_test::body_text(*again) != body) std::abort();
    return 0;
}
