// The TOML reader: any bytes give a tree or one error inside the text; a
// text it accepts writes back unchanged, and every span lies in the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/toml/document.hpp"
#include "support/core/toml/write_back.hpp"

namespace {

void walk(toml_doc::Value v, std::size_t size) {
    const toml_doc::Span s = v.span();
    if (s.start > s.end || s.end > size) std::abort();
    const toml_doc::Decor d = morvek_test::decor(v);
    (void)d;
    if (v.kind() == toml_doc::Kind::Array) {
        for (toml_doc::Value e : v.elements()) walk(e, size);
    } else if (v.kind() == toml_doc::Kind::Table) {
        std::string_view last;
        bool first = true;
        for (toml_doc::Key k : v.keys()) {
            if (!first && !(last < k.name())) std::abort();  // strictly ascending: no key twice
            first = false;
            last = k.name();
            if (k.span().end > size || v.find(k.name()).id() != k.id()) std::abort();
            walk(k.value(), size);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    auto d = toml_doc::parse(in);
    if (!d.ok()) {
        const toml_doc::Span s = d.error().span;
        if (s.start > s.end || s.end > size || d.error().message.empty()) std::abort();
        return 0;
    }
    if (morvek_test::write_back(*d) != in) std::abort();
    walk(d->root(), size);
    return 0;
}
