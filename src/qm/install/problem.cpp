#include "qm/install/problem.hpp"

#include <atomic>
#include <mutex>

namespace qm::install {

namespace {
std::mutex PROBLEM_LOCK;
std::optional<Problem> PROBLEM;
std::atomic<bool> PLAYER_COPY_ALLOWED{false};
}  // namespace

Problem Problem::not_found(std::filesystem::path folder, std::vector<std::string> lacks) {
    Problem p;
    p.kind = Kind::NotFound;
    p.folder = std::move(folder);
    p.files = std::move(lacks);
    return p;
}

Problem Problem::load_failed(std::string text) {
    Problem p;
    p.kind = Kind::LoadFailed;
    p.text = std::move(text);
    return p;
}

Problem Problem::missing_files(std::filesystem::path install, std::vector<std::string> files) {
    Problem p;
    p.kind = Kind::MissingFiles;
    p.folder = std::move(install);
    p.files = std::move(files);
    return p;
}

void set_problem(std::optional<Problem> p) {
    std::lock_guard lock(PROBLEM_LOCK);
    PROBLEM = std::move(p);
}

std::optional<Problem> problem() {
    std::lock_guard lock(PROBLEM_LOCK);
    return PROBLEM;
}

void allow_player_copy() { PLAYER_COPY_ALLOWED.store(true, std::memory_order_release); }

bool player_copy_allowed() { return PLAYER_COPY_ALLOWED.load(std::memory_order_acquire); }

}  // namespace qm::install
