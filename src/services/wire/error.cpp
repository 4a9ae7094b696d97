#include "services/wire/error.hpp"

namespace wire::error {

namespace {

const char* kind_words(record::ErrorKind k) {
    using K = record::ErrorKind;
    switch (k) {
        case K::Syntax: return "malformed JSON";
        case K::InvalidType: return "wrong type";
        case K::InvalidValue: return "value out of range";
        case K::InvalidLength: return "wrong number of elements";
        case K::UnknownVariant: return "unknown word";
        case K::MissingField: return "missing field";
        case K::DuplicateField: return "repeated field";
        case K::Custom: break;
    }
    return "invalid value";
}

// The quoted name in `missing field "x"`: a declared key.
std::string quoted(const std::string& m) {
    auto a = m.find('"');
    auto b = m.rfind('"');
    if (a == std::string::npos || b <= a) return {};
    return m.substr(a + 1, b - a - 1);
}

}  // namespace

Json from_record(const record::Error& e) {
    using K = record::ErrorKind;
    Json j;
    j.kind = e.kind;
    j.record = e.record;
    j.field = e.field;
    j.line = e.line;
    j.column = e.column;
    // What follows the last ", expected " is declaration text (a type, a
    // record, the accepted words); what precedes it may quote the input.
    if (e.kind == K::InvalidType || e.kind == K::InvalidValue || e.kind == K::InvalidLength ||
        e.kind == K::UnknownVariant) {
        auto at = e.message.rfind(", expected ");
        if (at != std::string::npos) j.expected = e.message.substr(at + 11);
        if (j.expected.rfind("enum ", 0) == 0) j.expected = "variant identifier";
        else if (e.kind == K::UnknownVariant) j.expected = "variant identifier, " + j.expected;
    }
    if (e.kind == K::MissingField) j.field = quoted(e.message);
    return j;
}

std::string WireError::text() const {
    struct Visit {
        std::string operator()(const Empty& e) const { return std::string(e.field) + ": empty"; }
        std::string operator()(const TooLong& e) const { return over(e.field, e.actual, e.limit); }
        std::string operator()(const TooLarge& e) const { return over(e.field, e.actual, e.limit); }
        std::string operator()(const Invalid& e) const { return std::string(e.field) + ": " + std::string(e.message); }
        std::string operator()(const Frame& e) const { return "framed body: " + std::string(e.message); }
        std::string operator()(const Json& e) const {
            std::string out = "json: ";
            out += kind_words(e.kind);
            if (!e.expected.empty()) out += ", expected " + e.expected;
            if (!e.record.empty()) out += " in " + e.record;
            if (!e.field.empty()) out += (e.record.empty() ? " in field \"" : ", field \"") + e.field + '"';
            if (e.line != 0) out += " at line " + std::to_string(e.line) + " column " + std::to_string(e.column);
            return out;
        }
        static std::string over(std::string_view f, std::uint64_t actual, std::uint64_t limit) {
            return std::string(f) + ": " + std::to_string(actual) + " is over the limit " + std::to_string(limit);
        }
    };
    return std::visit(Visit{}, what);
}

}  // namespace wire::error
