// Fuzzes the unattended performance test's trigger reader and the two system
// files the report reads (the memory line of a process status, the
// system's pretty name): any bytes parse or are refused with a reason, and
// the same text with a byte-order mark before it or with CR LF line ends
// reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mem_probe/mem_probe.hpp"
#include "ui/kit/reports/bench/autorun.hpp"
#include "ui/kit/reports/bench/bench.hpp"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

using ui::bench_autorun::Trigger;

bool same(const std::variant<Trigger, std::string>& a, const std::variant<Trigger, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 1) return std::get<1>(a) == std::get<1>(b);
    const Trigger &x = std::get<0>(a), &y = std::get<0>(b);
    return x.all == y.all && x.pan == y.pan && x.profile == y.profile && x.map == y.map && x.lab == y.lab;
}

std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto t = ui::bench_autorun::parse(text);
    if (t.index() == 1) {
        check(!std::get<1>(t).empty());
        // A refusal is one line of the log: control bytes come escaped.
        check(std::get<1>(t).find('\n') == std::string::npos);
    } else if (const auto& map = std::get<0>(t).map) {
        check(!map->empty() && map->find('\n') == std::string::npos);
    }
    check(same(ui::bench_autorun::parse("\xEF\xBB\xBF" + std::string(text)), t));
    // CR before each LF changes nothing where no line already ends so.
    if (text.find('\r') == std::string_view::npos) check(same(ui::bench_autorun::parse(crlf(text)), t));

    if (const auto name = ui::bench::pretty_name_of(text)) {
        check(name->find('\n') == std::string::npos);
        check(name->empty() || (name->front() != '"' && name->back() != '"'));
        check(text.find("PRETTY_NAME=") != std::string_view::npos);
    }
    if (mem_probe::rss_kb_from_status(text)) check(text.find("VmRSS:") != std::string_view::npos);
    return 0;
}
