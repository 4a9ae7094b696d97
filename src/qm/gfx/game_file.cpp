#include "qm/gfx/game_file.hpp"

#include <lz4frame.h>

#include <fstream>
#include <system_error>

namespace qm::gfx {

namespace fs = std::filesystem;

namespace {

bool ends_with_ci(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && ascii_lower(s.substr(s.size() - tail.size())) == tail;
}

// A converted copy may claim at most this much content.
constexpr uint64_t MAX_CONTENT = 1ull << 30;

}  // namespace

std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

GameFile GameFile::at(fs::path path) {
    GameFile f;
    f.lz4_ = ends_with_ci(path.filename().string(), ".lz4");
    f.path_ = std::move(path);
    return f;
}

std::optional<GameFile> GameFile::converted(const fs::path& path) {
    fs::path copy = path;
    copy += ".lz4";
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec)) return std::nullopt;
    return at(copy);
}

std::string GameFile::logical_name() const {
    std::string name = path_.filename().string();
    return lz4_ ? name.substr(0, name.size() - 4) : name;
}

QmResult<std::vector<uint8_t>> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return base::err(QmError::io(path, std::error_code(errno, std::generic_category())));
    std::vector<uint8_t> out;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    in.seekg(0);
    if (size > 0) out.resize(size_t(size));
    if (!out.empty() && !in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size())))
        return base::err(QmError::io(path.string(), "read failed"));
    return out;
}

QmResult<uint64_t> GameFile::logical_len() const {
    if (!lz4_) {
        std::error_code ec;
        uint64_t n = fs::file_size(path_, ec);
        if (ec) return base::err(QmError::io(path_, ec));
        return n;
    }
    std::ifstream in(path_, std::ios::binary);
    uint8_t head[LZ4F_HEADER_SIZE_MAX] = {};
    if (!in) return base::err(QmError::io(path_, std::error_code(errno, std::generic_category())));
    in.read(reinterpret_cast<char*>(head), sizeof head);
    size_t got = size_t(in.gcount());
    LZ4F_dctx* dctx = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&dctx, LZ4F_VERSION)))
        return base::err(QmError::bad_data("LZ4 frame", 0));
    LZ4F_frameInfo_t info{};
    size_t used = got;
    size_t rc = LZ4F_getFrameInfo(dctx, &info, head, &used);
    LZ4F_freeDecompressionContext(dctx);
    if (LZ4F_isError(rc) || info.contentSize == 0) return base::err(QmError::bad_data("LZ4 frame", 0));
    return uint64_t(info.contentSize);
}

QmResult<std::vector<uint8_t>> GameFile::read() const {
    auto raw = read_whole(path_);
    if (!raw || !lz4_) return raw;
    const std::vector<uint8_t>& src = *raw;
    LZ4F_dctx* dctx = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&dctx, LZ4F_VERSION)))
        return base::err(QmError::bad_data("LZ4 frame", 0));
    LZ4F_frameInfo_t info{};
    size_t used = src.size();
    size_t rc = LZ4F_getFrameInfo(dctx, &info, src.data(), &used);
    if (LZ4F_isError(rc) || info.contentSize > MAX_CONTENT || info.contentSize > 255 * uint64_t(src.size())) {
        LZ4F_freeDecompressionContext(dctx);
        return base::err(QmError::bad_data("LZ4 frame", 0));
    }
    std::vector<uint8_t> out(size_t(info.contentSize));
    size_t in_at = used, out_at = 0;
    while (in_at < src.size()) {
        size_t in_n = src.size() - in_at, out_n = out.size() - out_at;
        rc = LZ4F_decompress(dctx, out.data() + out_at, &out_n, src.data() + in_at, &in_n, nullptr);
        if (LZ4F_isError(rc)) break;
        in_at += in_n;
        out_at += out_n;
        if (rc == 0) break;
        if (in_n == 0 && out_n == 0) break;
    }
    LZ4F_freeDecompressionContext(dctx);
    if (LZ4F_isError(rc) || rc != 0 || out_at != out.size()) return base::err(QmError::bad_data("LZ4 frame", in_at));
    return out;
}

QmResult<fs::path> find_path(const fs::path& folder, const std::string& rel) {
    fs::path at = folder;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool last = slash == std::string::npos;
        start = last ? rel.size() + 1 : slash + 1;
        if (part.empty()) continue;
        std::error_code ec;
        fs::path exact = at / part;
        if (fs::exists(exact, ec) && (!last || fs::is_regular_file(exact, ec))) {
            at = exact;
            continue;
        }
        std::string want = ascii_lower(part);
        fs::path found;
        for (auto it = fs::directory_iterator(at, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::string name = ascii_lower(it->path().filename().string());
            if (name == want || (last && name == want + ".lz4")) {
                found = it->path();
                if (name == want) break;
            }
        }
        if (found.empty())
            return base::err(QmError::io((folder / rel).string(), "entity not found"));
        at = found;
    }
    return at;
}

}  // namespace qm::gfx
