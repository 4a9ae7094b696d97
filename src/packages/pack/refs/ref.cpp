#include "packages/pack/refs/ref.hpp"

namespace pack::refs {

namespace {

bool lower_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool all_of(std::string_view s, char extra) {
    if (s.empty()) return false;
    for (char c : s)
        if (!lower_digit(c) && c != extra) return false;
    return true;
}

std::string q(std::string_view s) { return "`" + std::string(s) + "`"; }

}  // namespace

base::Result<Ref, std::string> Ref::parse(std::string_view text) {
    if (text.empty()) return base::err(std::string("empty reference"));
    if (text.starts_with("qm:")) {
        std::string_view rest = text.substr(3);
        Kind kind = Kind::Unit;
        if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
            const std::string_view name = rest.substr(0, slash);
            if (name == "unit") kind = Kind::Unit;
            else if (name == "item") kind = Kind::Item;
            else if (name == "spell") kind = Kind::Spell;
            else
                return base::err("`qm:" + std::string(name) +
                                 "/\xE2\x80\xA6` is not a kind: use qm:unit/, qm:item/ or qm:spell/");
            rest = rest.substr(slash + 1);
        }
        if (!all_of(rest, '_')) return base::err(q(text) + ": the alias must be lowercase letters, digits and _");
        return Ref{Base{std::string(rest), kind}};
    }
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view package = text.substr(0, colon), id = text.substr(colon + 1);
        if (!all_of(package, '-'))
            return base::err(q(package) + " is not a package id: use lowercase letters, digits and - only");
        if (!all_of(id, '_')) return base::err(q(text) + ": the id must be lowercase letters, digits and _");
        return Ref{Package{std::string(package), std::string(id)}};
    }
    if (!all_of(text, '_')) return base::err(q(text) + " is not an id: use lowercase letters, digits and _ only");
    return Ref{Local{std::string(text)}};
}

std::string base_text(Kind kind, std::string_view alias) {
    switch (kind) {
        case Kind::Unit: return "qm:" + std::string(alias);
        case Kind::Item: return "qm:item/" + std::string(alias);
        case Kind::Spell: break;
    }
    return "qm:spell/" + std::string(alias);
}

std::string Ref::text() const {
    if (const Base* b = base()) return base_text(b->kind, b->alias);
    if (const Package* p = package()) return p->package + ":" + p->id;
    return local()->id;
}

}  // namespace pack::refs
