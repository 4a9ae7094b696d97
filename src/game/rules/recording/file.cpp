#include "game/rules/recording/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/platform/fd.hpp"
#include "core/platform/read_file.hpp"
#include "core/record/record.hpp"
#include "game/rules/recording/replay_ref_json.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace rules::recording::file {

namespace {

using Text = std::string;


uint32_t u32_at(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}
uint64_t u64_at(std::string_view b, size_t at) {
    return u32_at(b, at) | (static_cast<uint64_t>(u32_at(b, at + 4)) << 32);
}
void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}
void put64(std::string& b, uint64_t v) {
    put32(b, static_cast<uint32_t>(v));
    put32(b, static_cast<uint32_t>(v >> 32));
}
void put_record(std::string& b, uint8_t kind, std::string_view payload) {
    b.push_back(static_cast<char>(kind));
    put32(b, static_cast<uint32_t>(payload.size()));
    b += payload;
}
std::string file_start() {
    std::string b(MAGIC);
    put32(b, 1);
    return b;
}

Text sys_text() { return std::strerror(errno); }

// One whole buffer at `at`; a short or failed write is cut back off, so the
// file stays a run of whole records.
bool write_at(int fd, uint64_t at, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            (void)!::ftruncate(fd, static_cast<off_t>(at));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool read_exact(int fd, uint64_t at, char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

void run_writer(Channel<Job>& jobs, Channel<uint64_t>& positions, platform::Fd fd, uint64_t pos) {
    while (auto job = jobs.receive()) {
        std::string bytes;
        if (auto* r = std::get_if<RecordJob>(&*job)) {
            put_record(bytes, r->kind, r->bytes);
        } else if (auto* b = std::get_if<BlockJob>(&*job)) {
            auto packed = snapshot::pack(b->body, 2);
            if (!packed) continue;
            bytes.push_back(static_cast<char>(b->kind));
            put32(bytes, static_cast<uint32_t>(HEAD + packed->size()));
            put64(bytes, b->stamp.stretch);
            put32(bytes, b->stamp.ask);
            put64(bytes, b->day);
            put64(bytes, b->hash);
            bytes += *packed;
        } else {
            positions.send(pos);
            continue;
        }
        if (write_at(fd.get(), pos, bytes)) pos += bytes.size();
    }
    (void)::fsync(fd.get());
    positions.close();
    fd.close();
}

}  // namespace

bool replay_place(record::Reader& r, std::optional<ReplayRef>& out) {
    if (!record::Codec<std::optional<ReplayRef>>::read(r, out)) return false;
    if (out && !replay_name_ok(out->file)) out.reset();
    return true;
}

bool replay_name_ok(std::string_view name) {
    constexpr std::string_view head = "replay-", tail = ".mvreplay";
    if (name.size() < head.size() + 1 + tail.size()) return false;
    if (!name.starts_with(head) || !name.ends_with(tail)) return false;
    for (char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

base::Result<uint64_t, std::string> tag_in(int fd, uint64_t pos) {
    const uint64_t n = std::min<uint64_t>(pos, 64);
    char buf[64];
    if (!read_exact(fd, pos - n, buf, n)) return base::err(sys_text());
    return snapshot::fnv1a(std::string_view(buf, n));
}

base::Result<ReplayFile, std::string> read(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return base::err(bytes.error().text);
    return parse(*bytes);
}

namespace {

// One record into the file read so far; the text says why it cannot be taken in.
base::Status<std::string> take_record(uint8_t kind, std::string_view payload, ReplayFile& out,
                                      std::optional<header::ReplayHeader>& head) {
    Segment* last = out.segments.empty() ? nullptr : &out.segments.back();
    switch (kind) {
        case HEADER: {
            auto h = header::from_json(payload);
            if (!h) return base::err(std::move(h).error());
            head = std::move(h).value();
            break;
        }
        case CHECKPOINT:
        case KEYFRAME: {
            if (payload.size() < HEAD) return base::err(std::string("a keyframe without its head"));
            const stream::Stamp stamp{u64_at(payload, 0), u32_at(payload, 8)};
            const uint64_t day = u64_at(payload, 12), hash = u64_at(payload, 20);
            std::string body(payload.substr(HEAD));
            if (kind == KEYFRAME) {
                out.segments.push_back(Segment{std::move(body), stamp, day, hash, {}, {}, {}});
            } else {
                if (!last) return base::err(std::string("a checkpoint before any segment"));
                last->entries.push_back({stream::StateHash{hash}, stamp});
                last->checkpoints.push_back(Keyframe{std::move(body), stamp, day, hash, last->entries.size()});
            }
            break;
        }
        case ENTRIES: {
            if (!last) return base::err(std::string("entries before any segment"));
            auto entries = stream::decode(payload);
            if (!entries) return base::err(std::move(entries).error());
            for (auto& e : *entries) last->entries.push_back(std::move(e));
            break;
        }
        case BATTLE: {
            if (!last) return base::err(std::string("a battle before any segment"));
            auto battle = battle_start::from_json(payload);
            if (!battle) return base::err(battle.error().text());
            last->battles.emplace_back(last->entries.size(), std::move(battle).value());
            break;
        }
    }
    return base::Unit{};
}

}  // namespace

base::Result<ReplayFile, std::string> parse(std::string_view b) {
    if (b.size() < 8 || !b.starts_with(MAGIC)) return base::err(std::string("not a replay file"));
    if (const uint32_t v = u32_at(b, 4); v != 1) return base::err("a replay of format " + std::to_string(v));
    std::optional<header::ReplayHeader> head;
    ReplayFile out;
    uint64_t pos = 8;
    const uint64_t len = b.size();
    while (true) {
        if (pos + 5 > len) break;
        const uint8_t kind = static_cast<uint8_t>(b[pos]);
        const uint64_t n = u32_at(b, pos + 1);
        if (pos + 5 + n > len) break;
        if (kind == 0 || kind > BATTLE) break;
        if (auto taken = take_record(kind, b.substr(pos + 5, n), out, head); !taken) {
            // Past the first keyframe a record that does not decode ends the
            // read like a cut one: the segments before it stay watchable.
            if (out.segments.empty()) return base::err(std::move(taken).error());
            out.stop = std::move(taken).error();
            break;
        }
        pos += 5 + n;
    }
    if (!head) return base::err(std::string("a replay without its header"));
    out.header = std::move(*head);
    out.end = pos;
    return out;
}

namespace {

// The checks before a file is continued at `at`; nothing is changed.
base::Status<std::string> check_resume(const std::filesystem::path& path, const ResumeAt& at) {
    platform::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char magic[4];
    if (fd.get() < 0 || !read_exact(fd.get(), 0, magic, 4) || std::string_view(magic, 4) != MAGIC)
        return base::err(std::string("not a replay file to resume"));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return base::err(sys_text());
    const uint64_t len = static_cast<uint64_t>(st.st_size);
    if (len < at.pos)
        return base::err("the replay ends at " + std::to_string(len) + ", not at " + std::to_string(at.pos));
    if (at.pos <= 8) return base::err(std::to_string(at.pos) + " is before the replay's first block");
    uint64_t off = 8;
    while (off < at.pos) {
        char head[5];
        if (!read_exact(fd.get(), off, head, 5)) return base::err(sys_text());
        off += 5 + u32_at(std::string_view(head, 5), 1);
    }
    if (off > at.pos) return base::err(std::to_string(at.pos) + " is inside a block");
    if (at.tag) {
        auto tag = tag_in(fd.get(), at.pos);
        if (!tag) return base::err(std::move(tag).error());
        if (*tag != *at.tag)
            return base::err("the replay before " + std::to_string(at.pos) + " is another line of play");
    }
    return base::Unit{};
}

}  // namespace

base::Result<std::unique_ptr<Writer>, std::string> Writer::open(const std::filesystem::path& path,
                                                                const header::ReplayHeader& header,
                                                                std::optional<ResumeAt> resume) {
    if (resume) {
        if (auto st = check_resume(path, *resume); !st) return base::err(std::move(st).error());
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return base::err(ec.message());
    // A fresh file is never opened over an older one.
    const int flags = O_RDWR | O_CLOEXEC | O_CREAT | (resume ? 0 : O_EXCL);
    platform::Fd fd(::open(path.c_str(), flags, 0666));
    if (fd.get() < 0) return base::err(sys_text());
    uint64_t pos = 0;
    if (resume) {
        if (::ftruncate(fd.get(), static_cast<off_t>(resume->pos)) != 0) return base::err(sys_text());
        pos = resume->pos;
    } else {
        std::string start = file_start();
        put_record(start, HEADER, to_json(header));
        if (!write_at(fd.get(), 0, start)) {
            std::string why = sys_text();
            ::unlink(path.c_str());
            return base::err(std::move(why));
        }
        pos = start.size();
    }
    std::unique_ptr<Writer> w(new Writer());
    w->jobs_ = std::make_shared<Channel<Job>>();
    w->positions_ = std::make_shared<Channel<uint64_t>>();
    w->path_ = path;
    try {
        w->thread_ = diag::spawn_uncounted("replay-writer",
                                           [jobs = w->jobs_, positions = w->positions_, fd = std::move(fd),
                                            pos]() mutable { run_writer(*jobs, *positions, std::move(fd), pos); });
    } catch (const std::system_error& e) {
        // No writer, no replay: the game goes on unrecorded, and a fresh
        // file that only holds its header goes.
        if (!resume) ::unlink(path.c_str());
        return base::err(std::string("the writer thread cannot start: ") + e.what());
    }
    return w;
}

base::Result<std::unique_ptr<Writer>, std::string> Writer::fresh(const std::filesystem::path& folder, uint64_t millis,
                                                                 const header::ReplayHeader& header) {
    std::string last;
    for (uint64_t n = millis; n < millis + 1000; ++n) {
        const auto path = folder / ("replay-" + std::to_string(n) + ".mvreplay");
        auto w = open(path, header, std::nullopt);
        if (w) return w;
        last = std::move(w).error();
        // Only a name taken by another file moves on to the next number.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) break;
    }
    return base::err(std::move(last));
}

Writer::~Writer() {
    jobs_->close();
    thread_.join();
}

void Writer::send(Job job) { jobs_->send(std::move(job)); }

uint64_t Writer::position() {
    if (!jobs_->send(PositionJob{})) return 0;
    return positions_->receive().value_or(0);
}

void Writer::battle(const battle_start::BattleStart& b) { send(RecordJob{BATTLE, battle_start::to_json(b)}); }

base::Result<std::string, std::string> cut_bytes(const header::ReplayHeader& header,
                                                 const battle_start::BattleStart& battle,
                                                 const std::vector<stream::Entry>& entries) {
    std::string out = file_start();
    put_record(out, HEADER, to_json(header));
    put_record(out, BATTLE, battle_start::to_json(battle));
    put_record(out, ENTRIES, stream::encode(entries));
    return out;
}

}  // namespace rules::recording::file
