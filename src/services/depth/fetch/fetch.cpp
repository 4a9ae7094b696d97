#include "services/depth/fetch/fetch.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "core/platform/folders.hpp"
#include "services/mirror/identity.hpp"
#include "services/update/download.hpp"

namespace depth::fetch {

namespace {

Source current() {
    std::lock_guard g(detail::SOURCE_LOCK);
    return detail::SOURCE_GIVEN ? *detail::SOURCE_GIVEN : published();
}

struct Phase {
    std::mutex lock;
    uint8_t phase = 0, percent = 0;
};
Phase& PHASE() {
    static Phase p;
    return p;
}

std::atomic<uint64_t> DOWNLOADS{0};

void remove_quietly(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

std::string system_error(const std::filesystem::path& p, std::error_code ec) {
    return p.string() + ": " + ec.message();
}

void run_download() {
    const std::optional<std::filesystem::path> cache = platform::cache_dir();
    base::Status<std::string> r = cache ? download(*cache / "models")
                                        : base::Status<std::string>(base::err(std::string("no folder for the model")));
    Phase& ph = PHASE();
    if (!r) diag::log("depth model download failed: " + r.error());
    else ++DOWNLOADS;
    std::lock_guard g(ph.lock);
    ph.phase = r ? 0 : 2;
}

}  // namespace

// The published network, a release asset of the project's account: none
// in a build without the account. Its size and digest are owner inputs; a
// zero size means none is published yet, so no file counts as the model
// and nothing is downloaded.
Source published() {
    const mirror::Identity& id = mirror::identity();
    if (!id.configured()) return Source{"", 0, ""};
    return Source{"https://" + id.site_host + "/" + id.account +
                      "/morvek/releases/download/depth-model-v1/depth-anything-v2-small-fp16-266.onnx",
                  0, ""};
}

bool fetchable() {
    const Source s = current();
    return s.address.starts_with("https://") && s.size > 0 && s.sha256.size() == 64;
}

std::optional<std::filesystem::path> model_file() {
    if (const char* named = std::getenv("MORVEK_DEPTH_MODEL")) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(named, ec)) return std::filesystem::path(named);
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> cache = platform::cache_dir();
    if (!cache) return std::nullopt;
    const std::filesystem::path p = *cache / "models" / MODEL_NAME;
    const uint64_t size = current().size;
    std::error_code ec;
    const auto length = std::filesystem::file_size(p, ec);
    if (ec || size == 0 || length != size) return std::nullopt;
    return p;
}

std::pair<uint8_t, uint8_t> status() {
    if (model_file()) return {3, 0};
    Phase& ph = PHASE();
    std::lock_guard g(ph.lock);
    return {ph.phase, ph.percent};
}

uint64_t downloads() { return DOWNLOADS.load(); }

void start() {
    if (model_file() || !fetchable()) return;
    Phase& ph = PHASE();
    {
        std::lock_guard g(ph.lock);
        if (ph.phase == 1) return;
        ph.phase = 1;
        ph.percent = 0;
    }
    try {
        diag::spawn_uncounted("depth-download", run_download).detach();
    } catch (const std::system_error&) {
        std::lock_guard g(ph.lock);
        ph.phase = 2;
    }
}

base::Status<std::string> check(const std::filesystem::path& path, uint64_t size, const std::string& digest) {
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) return base::err(system_error(path, ec));
    if (length != size) return base::err(std::to_string(length) + " bytes, not " + std::to_string(size));
    auto actual = update::sha256_file(path);
    if (!actual) return base::err(actual.error());
    if (*actual != digest) return base::err("the SHA-256 is " + *actual + ", not " + digest);
    return base::Unit{};
}

base::Status<std::string> download(const std::filesystem::path& folder) {
    const Source source = current();
    if (source.address.empty() || source.size == 0)
        return base::err(std::string("no depth model is published for this build"));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return base::err(system_error(folder, ec));
    const std::filesystem::path final_path = folder / MODEL_NAME;
    std::filesystem::path part = final_path;
    part += ".part";
    remove_quietly(part);
    Phase& ph = PHASE();
    const auto progress = [&](uint64_t bytes) {
        std::lock_guard g(ph.lock);
        if (ph.phase == 1 && source.size > 0) ph.percent = uint8_t(std::min<uint64_t>(bytes * 100 / source.size, 99));
    };
    // Never more than the published size: a longer body fails as over it.
    const auto r = update::stream_watched(
        source.address, part, 0, 900, false, 0, progress, [] { return false; }, source.size);
    base::Status<std::string> outcome = base::Unit{};
    if (!r) outcome = base::err(r.error());
    else if (*r != 200) outcome = base::err("HTTP " + std::to_string(*r));
    else if (auto c = check(part, source.size, source.sha256); !c) outcome = base::err(c.error());
    else {
        std::filesystem::rename(part, final_path, ec);
        if (ec) outcome = base::err(system_error(final_path, ec));
    }
    if (!outcome) remove_quietly(part);
    return outcome;
}

void refuse_broken(const std::filesystem::path& path) {
    if (std::getenv("MORVEK_DEPTH_MODEL")) return;
    // Only the downloaded copy is ours to move.
    const std::optional<std::filesystem::path> cache = platform::cache_dir();
    if (!cache || path != *cache / "models" / MODEL_NAME) return;
    const Source source = current();
    if (check(path, source.size, source.sha256)) return;
    std::filesystem::path aside = path;
    aside += ".bad";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) remove_quietly(path);
    std::fprintf(stderr, "depth model %s: not the published file, moved aside\n", path.c_str());
    Phase& ph = PHASE();
    std::lock_guard g(ph.lock);
    ph.phase = 2;
}

}  // namespace depth::fetch
