#include "ui/kit/reports/cloud_store/bench.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "core/platform/write_file.hpp"
#include "core/record/record.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"
#include "services/wire/json.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t REPORT_CAP = 1 << 20;

fs::path file_of(const fs::path& bench, std::uint64_t n) { return bench / (std::to_string(n) + ".json"); }

// The number of a "<digits>.json" name; other files are not reports.
std::optional<std::uint64_t> number_of(const fs::path& p) {
    if (p.extension() != ".json") return std::nullopt;
    const std::string stem = p.stem().string();
    if (stem.empty() || stem.size() > 20 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    auto r = std::from_chars(stem.data(), stem.data() + stem.size(), n);
    if (r.ec != std::errc() || r.ptr != stem.data() + stem.size()) return std::nullopt;
    return n;
}

std::vector<std::pair<std::uint64_t, fs::path>> numbered(const fs::path& bench) {
    std::vector<std::pair<std::uint64_t, fs::path>> out;
    std::error_code ec;
    for (fs::directory_iterator it(bench, ec), end; !ec && it != end; it.increment(ec))
        if (auto n = number_of(it->path())) out.emplace_back(*n, it->path());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

void bench_finished(const wire::cloud::BenchReport& report) {
    if (auto dir = bench_dir()) bench_finished_in(*dir, report);
}

void bench_finished_in(const fs::path& bench, wire::cloud::BenchReport report) {
    if (!private_folder(bench)) return;
    std::uint64_t n = report.at;
    std::error_code ec;
    while (fs::exists(fs::symlink_status(file_of(bench, n), ec)) && n != UINT64_MAX) ++n;
    report.at = n;
    (void)platform::put_new_file(file_of(bench, n), wire::to_json(report), 0600);
    // Pruned by number: "999.json" is older than "1000000000.json".
    auto files = numbered(bench);
    for (size_t i = 0; i + BENCH_KEPT < files.size(); ++i) fs::remove(files[i].second, ec);
}

std::vector<wire::cloud::BenchReport> bench_pending_in(const fs::path& bench) {
    std::vector<wire::cloud::BenchReport> out;
    for (const auto& [n, path] : numbered(bench)) {
        auto bytes = read_capped(path, REPORT_CAP);
        if (!bytes) continue;
        if (auto r = wire::read<wire::cloud::BenchReport>(*bytes)) out.push_back(std::move(r).value());
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    return out;
}

void bench_sent_in(const fs::path& bench, std::uint64_t at) {
    std::error_code ec;
    fs::remove(file_of(bench, at), ec);
}

}  // namespace ui::cloud_store
