// A map folder's map.toml and events.qmm.toml, each any text: every read
// gives a whole record or one error on a line of its file, the maps step
// makes exactly one entry, and reading again gives the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "packages/pack/load/package.hpp"
#include "core/text/utf8.hpp"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void check_error(const pack::read::Error& e, std::string_view text) {
    check(!e.message.empty());
    if (e.span) check(e.span->start <= e.span->end && e.span->end <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const toml_doc::Document> doc;
    auto m = pack::map::read_map(in, doc);
    if (!m.ok()) check_error(m.error(), in);
    else check(m->victory.span.end <= in.size());
    auto e = pack::qmm_events::read_events(in);
    if (!e.ok()) check_error(e.error(), in);
    else
        for (const auto& spec : e->event) (void)spec.to_event("", "", "");

    pack::files::Files f;
    f.insert("maps/m/map.toml", in);
    f.insert("maps/m/events.qmm.toml", in);
    auto [pkg, report] = pack::load::Package::parse(std::move(f));
    check(pkg.maps.size() == 1);
    const auto& entry = pkg.maps.at("m");
    // Text that is not UTF-8 is refused before any reader sees it.
    check(entry.map.has_value() == (m.ok() && text::is_utf8(in)));
    check(report.diagnostics.size() <= 2);
    const std::uint32_t last = pack::load::line_of(in, in.size());
    for (const auto& d : report.diagnostics)
        if (d.line) check(*d.line >= 1 && *d.line <= last);
    auto again = pack::load::Package::parse(std::move(pkg.files));
    check(again.second == report);
    check(again.first.maps.at("m") == entry);
    return 0;
}
