#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

#include "core/i18n/tr.hpp"

namespace ui::studio::vocab_labels {

std::string kind_label(::studio::story::Section section, std::string_view key) {
    if (const auto* s = ::studio::story::spec(section, key)) return std::string(i18n::tr(s->label));
    return std::string(key);
}

std::string arg_label(std::string_view key) {
    for (const auto& [k, label] : ::studio::story::vocabulary().arg_labels)
        if (k == key) return std::string(i18n::tr(label));
    return std::string(key);
}

}  // namespace ui::studio::vocab_labels
