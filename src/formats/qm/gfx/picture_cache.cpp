#include "formats/qm/gfx/picture_cache.hpp"

#include <fcntl.h>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/platform/fd.hpp"
#include "core/platform/folders.hpp"
#include "core/platform/write_file.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/stored/stored.hpp"

namespace qm::gfx::picture_cache {

Budget BUDGET;

namespace {

constexpr uint64_t FNV_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint64_t get64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::string hex16(uint64_t key) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(key));
    return buf;
}

std::string u128_text(unsigned __int128 v) {
    if (v == 0) return "0";
    std::string s;
    while (v) {
        s.insert(s.begin(), char('0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

bool env_set(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

uint64_t cache_hash(const uint8_t* data, size_t n) {
    uint64_t h = FNV_BASIS;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) h = (h ^ get64(data + i)) * FNV_PRIME;
    for (; i < n; ++i) h = (h ^ data[i]) * FNV_PRIME;
    return h ^ uint64_t(n);
}

std::optional<fs::path> root_dir() {
    if (env_set("MORVEK_NO_PICTURE_CACHE")) return std::nullopt;
    if (env_set("MORVEK_SNAPSHOT") && !env_set("MORVEK_DROP_PICTURES")) return std::nullopt;
    auto base = platform::cache_dir();
    if (!base) return std::nullopt;
    return *base / "pictures";
}

std::string versioned_name() { return std::string(PROGRAM_VERSION) + "-f" + std::to_string(FORMAT_VERSION); }

std::optional<fs::path> cache_dir() {
    auto root = root_dir();
    if (!root) return std::nullopt;
    return *root / versioned_name();
}

uint64_t key_for(const std::string& name, uint64_t size, unsigned __int128 mtime_ns) {
    std::string text = name + "|" + std::to_string(size) + "|" + u128_text(mtime_ns) + "|format " +
                       std::to_string(FORMAT_VERSION) + "|morvek " + PROGRAM_VERSION;
    return cache_hash(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::optional<uint64_t> source_key(const fs::path& path) {
    std::error_code ec;
    std::optional<stored::Stored> file;
    if (fs::is_regular_file(path, ec)) file = stored::Stored::at(path);
    else file = stored::Stored::at(path).converted();
    if (!file) return std::nullopt;
    struct stat st;
    if (::stat(file->path.c_str(), &st) != 0) return std::nullopt;
    if (st.st_mtim.tv_sec < 0) return std::nullopt;
    unsigned __int128 ns = (unsigned __int128)st.st_mtim.tv_sec * 1000000000u + (unsigned __int128)st.st_mtim.tv_nsec;
    std::string name = path.string();
    uint64_t size = uint64_t(st.st_size);
    if (file->lz4) {
        auto len = file->logical_len();
        if (!len) return std::nullopt;
        size = *len;
        name = (path.parent_path() / file->logical_name()).string();
    }
    return key_for(name, size, ns);
}

fs::path entry_path(const fs::path& folder, uint64_t key) { return folder / (hex16(key) + ".mvpc"); }

std::vector<uint8_t> encode(uint64_t key, const std::vector<gfx::Image>& pictures) {
    size_t reserve = 28;
    for (const gfx::Image& p : pictures) reserve += p.rgba.size() + 12;
    std::vector<uint8_t> out;
    out.reserve(reserve);
    out.insert(out.end(), {'M', 'V', 'P', 'C'});
    put32(out, FORMAT_VERSION);
    put64(out, key);
    put32(out, uint32_t(pictures.size()));
    std::vector<char> block;
    for (const gfx::Image& p : pictures) {
        put32(out, p.width);
        put32(out, p.height);
        if (p.rgba.empty()) {
            put32(out, 0);
            continue;
        }
        if (p.rgba.size() > size_t(LZ4_MAX_INPUT_SIZE)) return {};  // not storable; callers skip
        int bound = LZ4_compressBound(int(p.rgba.size()));
        block.resize(size_t(bound));
        int n =
            LZ4_compress_default(reinterpret_cast<const char*>(p.rgba.data()), block.data(), int(p.rgba.size()), bound);
        if (n <= 0) return {};
        put32(out, uint32_t(n));
        out.insert(out.end(), block.begin(), block.begin() + n);
    }
    put64(out, cache_hash(out.data(), out.size()));
    return out;
}

std::optional<std::vector<gfx::Image>> decode(uint64_t expected_key, std::span<const uint8_t> bytes) {
    const size_t len = bytes.size();
    const uint8_t* b = bytes.data();
    if (len < 28 || std::memcmp(b, "MVPC", 4) != 0) return std::nullopt;
    const uint64_t check_at = len - 8;
    if (get64(b + check_at) != cache_hash(b, check_at)) return std::nullopt;
    if (get32(b + 4) != FORMAT_VERSION || get64(b + 8) != expected_key) return std::nullopt;
    uint32_t count = get32(b + 16);
    std::vector<gfx::Image> out;
    out.reserve(std::min<uint32_t>(count, 4096));
    uint64_t at = 20;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 12 > check_at) return std::nullopt;
        uint32_t w = get32(b + at), h = get32(b + at + 4), l = get32(b + at + 8);
        uint64_t end = at + 12 + l;
        if (end > check_at) return std::nullopt;
        unsigned __int128 px = (unsigned __int128)w * h;
        if (px >= ((unsigned __int128)1 << 62)) return std::nullopt;
        uint64_t p = uint64_t(px) * 4;
        gfx::Image im;
        im.width = w;
        im.height = h;
        if (p != 0) {
            if (p > uint64_t(l) * 256 + 64 || p > uint64_t(LZ4_MAX_INPUT_SIZE) * 255) return std::nullopt;
            if (p > uint64_t(INT32_MAX)) return std::nullopt;
            im.rgba.resize(size_t(p));  // left unset: the block fills it or the entry is refused
            int got = LZ4_decompress_safe(reinterpret_cast<const char*>(b + at + 12),
                                          reinterpret_cast<char*>(im.rgba.data()), int(l), int(p));
            if (got < 0 || uint64_t(got) != p) return std::nullopt;
        } else if (l != 0) {
            return std::nullopt;
        }
        out.push_back(std::move(im));
        at = end;
    }
    if (at != check_at) return std::nullopt;
    return out;
}

std::optional<std::vector<gfx::Image>> read(const fs::path& folder, uint64_t key) {
    // Read into a buffer that is not zeroed first: a warm read is mostly
    // memory traffic. (Mapping the file measured slower: page faults.)
    const platform::Fd fd(::open(entry_path(folder, key).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || st.st_size < 0) return std::nullopt;
    const size_t n = size_t(st.st_size);
    std::unique_ptr<uint8_t[]> buf(new uint8_t[n ? n : 1]);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd.get(), buf.get() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    if (got != n) return std::nullopt;
    return decode(key, std::span<const uint8_t>(buf.get(), n));
}

namespace {

uint64_t folder_bytes(const fs::path& folder) {
    uint64_t sum = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        uint64_t n = it->is_regular_file(e2) ? it->file_size(e2) : 0;
        if (!e2) sum += n;
    }
    return sum;
}

}  // namespace

void write(const fs::path& folder, uint64_t key, const std::vector<gfx::Image>& pictures) {
    std::vector<uint8_t> bytes = encode(key, pictures);
    if (bytes.empty()) return;
    const uint64_t n = bytes.size();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) return;
    uint64_t t;
    {
        std::lock_guard lock(BUDGET.mutex);
        if (!BUDGET.total) BUDGET.total = folder_bytes(folder);
        t = *BUDGET.total + n < *BUDGET.total ? UINT64_MAX : *BUDGET.total + n;
        if (t <= CAP_BYTES) BUDGET.total = t;
    }
    if (t > CAP_BYTES) return;
    const bool ok = bool(platform::replace_file(
        entry_path(folder, key), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    if (!ok) {
        std::lock_guard lock(BUDGET.mutex);
        if (BUDGET.total) BUDGET.total = *BUDGET.total >= n ? *BUDGET.total - n : 0;
    }
}

void prune() {
    auto root = root_dir();
    if (root) prune_in(*root, versioned_name());
}

diag::Thread spawn_prune() {
    try {
        return diag::spawn_uncounted("unnamed", [] { prune(); });
    } catch (const std::system_error&) {
        return {};
    }
}

void prune_in(const fs::path& root, const std::string& keep) {
    const std::string pid = std::to_string(::getpid());
    std::error_code ec;
    std::vector<fs::path> remove_files, remove_trees;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code e2;
        // Links are removed as links, never followed.
        fs::file_status st = it->symlink_status(e2);
        if (e2) {
            remove_files.push_back(it->path());
            continue;
        }
        if (fs::is_directory(st)) {
            if (it->path().filename().string() != keep) remove_trees.push_back(it->path());
        } else {
            remove_files.push_back(it->path());
        }
    }
    for (auto& p : remove_files) fs::remove(p, ec);
    for (auto& p : remove_trees) fs::remove_all(p, ec);

    fs::path kept = root / keep;
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(kept, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= 3 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        // "....<pid>.<n>.tmp": the third piece from the end is the writer's
        // process id.
        std::vector<std::string> pieces;
        size_t s = 0;
        for (;;) {
            size_t d = name.find('.', s);
            pieces.push_back(name.substr(s, d == std::string::npos ? std::string::npos : d - s));
            if (d == std::string::npos) break;
            s = d + 1;
        }
        if (pieces.size() >= 4 && pieces[pieces.size() - 3] == pid) continue;
        stale.push_back(it->path());
    }
    for (auto& p : stale) fs::remove(p, ec);
}

}  // namespace qm::gfx::picture_cache
