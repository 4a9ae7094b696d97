#include "formats/qm/install/problem.hpp"

#include <atomic>
#include <mutex>

namespace qm::install {

namespace {
std::mutex PROBLEM_LOCK;
std::optional<Problem> PROBLEM;
std::atomic<bool> PLAYER_COPY_ALLOWED{false};
}  // namespace

Problem Problem::not_found(std::filesystem::path folder, std::vector<std::string> lacks,
                           std::optional<Refused> qm_dir) {
    return {Kind::NotFound, std::move(folder), std::move(lacks), {}, std::move(qm_dir)};
}

Problem Problem::load_failed(std::string text) { return {Kind::LoadFailed, {}, {}, std::move(text), {}}; }

Problem Problem::missing_files(std::filesystem::path install, std::vector<std::string> files) {
    return {Kind::MissingFiles, std::move(install), std::move(files), {}, {}};
}

void set_problem(std::optional<Problem> p) {
    std::lock_guard lock(PROBLEM_LOCK);
    PROBLEM = std::move(p);
}

std::optional<Problem> problem() {
    std::lock_guard lock(PROBLEM_LOCK);
    return PROBLEM;
}

void allow_player_copy(bool allowed) { PLAYER_COPY_ALLOWED.store(allowed, std::memory_order_release); }

bool player_copy_allowed() { return PLAYER_COPY_ALLOWED.load(std::memory_order_acquire); }

}  // namespace qm::install
