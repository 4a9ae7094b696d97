#include "ui/screens/studio/story_dialogs/story_dialogs.hpp"

#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
#include "core/toml/number.hpp"
#include "ui/screens/studio/icons/icons.hpp"

namespace ui::studio::story_dialogs {

namespace {

using ::studio::story::Row;

std::string_view trimmed(std::string_view s, std::string_view chars) {
    const size_t a = s.find_first_not_of(chars);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(chars) - a + 1);
}

constexpr std::string_view BLANKS = " \t\r\n";

std::string op_of(const Row& cond) {
    const Row* op = ::studio::story::row_find(cond, "op");
    if (auto t = op ? ::studio::story::text_of(*op) : std::nullopt) return *t;
    return "=";
}

}  // namespace

std::string target_text(const std::vector<Row>& then_rows) {
    std::string target(i18n::tr("end"));
    for (const Row& r : then_rows) {
        const Row* d = ::studio::story::row_find(r, "dialog");
        const Row* e = ::studio::story::row_find(r, "ending");
        if (auto t = d ? ::studio::story::text_of(*d) : std::nullopt) {
            target = *t;
            break;
        }
        if (auto t = e ? ::studio::story::text_of(*e) : std::nullopt) {
            target = *t;
            break;
        }
    }
    return icons::text(icons::of(0xE06C)) + " " + target;
}

std::string text_or_key(const pack::load::Package& package, std::string_view lang, std::string_view key) {
    if (const auto l = package.texts.find(std::string(lang)); l != package.texts.end())
        if (const auto t = l->second.find(std::string(key)); t != l->second.end()) return t->second;
    return std::string(key);
}

Starts starting_values(const pack::load::Package& package) {
    Starts out;
    for (const auto& v : package.vars) out.insert_or_assign(v.value.name, v.value.value);
    return out;
}

std::optional<bool> holds(const Row& cond, const Starts& starts) {
    const Row* var = ::studio::story::row_find(cond, "var");
    const std::optional<std::string> name = var ? ::studio::story::text_of(*var) : std::nullopt;
    const Row* value = ::studio::story::row_find(cond, "value");
    if (!name || !value) return std::nullopt;
    const auto start = starts.find(*name);
    if (start == starts.end()) return std::nullopt;
    const std::string op = op_of(cond);
    if (const auto* n = std::get_if<pack::triggers::Int>(&start->second)) {
        if (value->kind != toml_doc::Kind::Integer) return std::nullopt;
        const auto lit = toml_doc::to_integer(value->repr);
        const std::optional<long long> right = lit ? lit->as_i64() : std::nullopt;
        if (!right) return std::nullopt;
        const int64_t left = n->value;
        if (op == "==" || op == "=") return left == *right;
        if (op == "!=") return left != *right;
        if (op == "<") return left < *right;
        if (op == "<=") return left <= *right;
        if (op == ">") return left > *right;
        if (op == ">=") return left >= *right;
        return std::nullopt;
    }
    if (value->kind != toml_doc::Kind::Boolean) return std::nullopt;
    const bool left = std::get<pack::triggers::Bool>(start->second).value;
    const bool right = trimmed(value->repr, BLANKS) == "true";
    if (op == "==" || op == "=") return left == right;
    if (op == "!=") return left != right;
    return std::nullopt;
}

std::string cond_text(const Row& cond) {
    const Row* var = ::studio::story::row_find(cond, "var");
    if (const std::optional<std::string> name = var ? ::studio::story::text_of(*var) : std::nullopt) {
        const Row* value = ::studio::story::row_find(cond, "value");
        const std::string shown = value ? std::string(trimmed(trimmed(value->written(), BLANKS), "\"")) : "";
        return *name + " " + op_of(cond) + " " + shown;
    }
    return std::string(trimmed(cond.written(), BLANKS));
}

std::string language_code() { return i18n::lang() == i18n::Lang::Russian ? "ru" : "en"; }

}  // namespace ui::studio::story_dialogs
