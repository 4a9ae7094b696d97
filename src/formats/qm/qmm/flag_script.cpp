#include "formats/qm/qmm/flag_script.hpp"

namespace qm::qmm {

std::optional<FlagScript> FlagScript::from_title(std::string_view title) {
    const size_t pct = title.find('%');
    if (pct == std::string_view::npos) return std::nullopt;
    return parse(title.substr(pct + 1));
}

FlagScript FlagScript::parse(std::string_view script) {
    FlagScript f;
    f.script = std::string(script);
    const size_t eq = script.find('=');
    const std::string_view name = script.substr(0, eq);
    if (!name.empty() && name[0] == '+') f.plus_name = std::string(name.substr(1));
    if (!name.empty() && name[0] == '-') f.minus_name = std::string(name.substr(1));
    if (eq != std::string_view::npos) {
        const std::string_view after = script.substr(eq + 1);
        if (!after.empty() && after[0] == '/') f.slash_value = std::string(after.substr(1));
        else f.value = std::string(after);
    }
    return f;
}

std::string FlagScript::test() const {
    const size_t eq = script.find('=');
    return eq == std::string::npos ? std::string() : script.substr(eq + 1);
}

}  // namespace qm::qmm
