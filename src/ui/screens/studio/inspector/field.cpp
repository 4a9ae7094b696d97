#include "ui/screens/studio/inspector/field.hpp"

#include <imgui.h>

#include "core/i18n/tr.hpp"
#include "ui/screens/studio/inspector_kit/kit.hpp"

namespace ui::studio::inspector {

void draw_field(std::string_view query, const ::studio::inspect::Field& field,
                std::optional<std::string_view> description, bool show_key,
                std::vector<std::pair<std::string_view, Ask>>& asks) {
    namespace kit = inspector_kit;
    const std::string label(i18n::tr(::studio::inspect::label_of(field.key)));
    const kit::Row row{label, field.key, field.value.has_value(), field.value ? std::string_view(*field.value) : "",
                       show_key};
    ImGui::PushID(field.key.data(), field.key.data() + field.key.size());
    kit::Outcome out;
    switch (field.type) {
        case ::studio::inspect::Type::Switch: out = kit::switch_row(query, row); break;
        case ::studio::inspect::Type::TomlValue: out = kit::toml_row(query, row); break;
        default: out = kit::text_row(query, row, "inspector", description); break;
    }
    ImGui::PopID();
    if (out.set) asks.emplace_back(field.key, Ask{std::move(out.set)});
    if (out.reset) asks.emplace_back(field.key, Ask{std::nullopt});
}

}  // namespace ui::studio::inspector
