#include "core/record/describe.hpp"

#include "core/diag/panic.hpp"

namespace record::detail {

bool missing(Reader& r, std::string_view record, std::string_view field) {
    r.fail(ErrorKind::MissingField, "missing field \"" + std::string(field) + "\"", r.next());
    r.in_record(record, {});
    return false;
}

bool unknown_variant(Reader& r, const Token& at, const std::vector<std::string_view>& names) {
    std::string m = "unknown variant \"" + std::string(r.str(at).substr(0, 64)) + "\", expected ";
    if (names.empty()) m += "no variant";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i == 0) m += names.size() == 1 ? "" : "one of ";
        else m += ", ";
        m += '"';
        m += names[i];
        m += '"';
    }
    return r.fail(ErrorKind::UnknownVariant, std::move(m), at);
}

void bad_enum(std::string_view name, long long value) {
    diag::panic("record: " + std::string(name) + " has no variant " + std::to_string(value));
}

void bad_declaration(std::string_view what) { diag::panic("record declaration: " + std::string(what)); }

}  // namespace record::detail
