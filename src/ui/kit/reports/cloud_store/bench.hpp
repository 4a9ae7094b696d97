// Finished benchmark reports waiting in the cloud folder's "bench" for the
// next push: one "<at>.json" each, the newest 20 kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "services/wire/cloud/synced.hpp"

namespace ui::cloud_store {

inline constexpr std::size_t BENCH_KEPT = 20;

// Keeps the report under the first free "<n>.json" from its `at` on (n
// becomes its `at`), then prunes to the newest 20 by number.
void bench_finished(const wire::cloud::BenchReport& report);
void bench_finished_in(const std::filesystem::path& bench, wire::cloud::BenchReport report);

// The reports that read, smallest `at` first.
std::vector<wire::cloud::BenchReport> bench_pending_in(const std::filesystem::path& bench);
void bench_sent_in(const std::filesystem::path& bench, std::uint64_t at);

}  // namespace ui::cloud_store
