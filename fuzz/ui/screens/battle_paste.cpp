// The custom battle screen's Paste from any clipboard bytes: the set-up is
// either left as it was (a refusal, with an error) or holds what the
// content has, at most twelve a side, levels 1 to 30. Built with the
// interface, so only the plain runs take it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/screens/custom_battle/setup_view.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rules::content::Content c = rules::content::Content::builtin();
    ui::custom_battle::SetupView v = ui::custom_battle::SetupView::create(c);
    const rules::custom::Setup before = v.session.setup;
    ui::settings::Settings s;
    ui::custom_battle::paste_code(v, c, s, std::string_view(reinterpret_cast<const char*>(data), size), 1);
    if (!v.notice || v.notice->text.empty()) std::abort();
    const bool refused = v.notice->is_error && v.notice->text.rfind("Battle loaded", 0) != 0;
    if (refused && !(v.session.setup == before)) std::abort();
    for (const auto& side : v.session.setup.sides) {
        if (side.size() > rules::custom::CAPACITY) std::abort();
        for (const auto& p : side) {
            if (!c.try_unit(p.unit) || p.level < rules::custom::MIN_LEVEL || p.level > rules::custom::MAX_LEVEL)
                std::abort();
            for (uint32_t item : p.items)
                if (!c.try_item(item)) std::abort();
        }
    }
    return 0;
}
