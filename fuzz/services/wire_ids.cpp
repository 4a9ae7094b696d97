// The identifiers and field checks on arbitrary text: no crash, a parsed
// id passes its own rule again, a parsed link code parses to itself.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "services/wire/check.hpp"
#include "services/wire/ids.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto i = wire::ids::InstallId::parse(text)) {
        if (i->text() != text) std::abort();
    }
    if (auto k = wire::ids::AccountKey::parse(text)) {
        if (k->text().size() < 32 || k->text().size() > 64) std::abort();
    }
    if (auto c = wire::ids::LinkCode::parse(text)) {
        if (!wire::ids::validate(*c)) std::abort();
        auto again = wire::ids::LinkCode::parse(c->text());
        if (!again || again->text() != c->text()) std::abort();
    }
    auto key = wire::check::key("k", text, 128);
    if (key && (text.empty() || text == "." || text == "..")) std::abort();
    (void)wire::check::text("t", text, 64);
    (void)wire::check::hex("h", text, 7, 40);
    std::map<std::string, std::string> m{{std::string(text), std::string(text)}};
    (void)wire::check::settings("s", m);
    return 0;
}
