#include "game/rules/recording/stream.hpp"

namespace rules::recording::stream {

namespace {

constexpr uint8_t VERSION = 1;
constexpr std::array<size_t, 5> PATCH_ORDER{3, 4, 5, 0, 1};

void put_patch(std::string& b, const Patch& p) {
    for (size_t i : PATCH_ORDER) put_u(b, p.p[i]);
}

struct Failed {
    std::string text;
};

// Reads a number that must fit below `limit`.
uint64_t bounded(Reader& r, uint64_t limit) {
    auto n = r.u();
    if (!n) throw Failed{std::move(n).error()};
    if (*n >= limit) throw Failed{"a number out of range"};
    return *n;
}
constexpr uint64_t U32 = uint64_t{1} << 32;

template <class T>
T got(base::Result<T, std::string> r) {
    if (!r) throw Failed{std::move(r).error()};
    return std::move(r).value();
}

Input read_record(Reader& r) {
    const uint64_t kind = got(r.u());
    switch (kind) {
        case 32: {
            GameStart s;
            const uint64_t flag = got(r.u());
            if (flag > 1) throw Failed{"a flag of " + std::to_string(flag)};
            s.restored = flag == 1;
            s.seed = static_cast<uint32_t>(bounded(r, U32));
            s.patch = got(get_patch(r, 0));
            return s;
        }
        case 33: return MusicPick{static_cast<uint8_t>(bounded(r, 256))};
        case 34: {
            MaxDecision m;
            m.battle = static_cast<uint32_t>(bounded(r, U32));
            m.index = static_cast<uint32_t>(bounded(r, U32));
            const uint64_t form = got(r.u());
            if (form > 3) throw Failed{"an unknown decision " + std::to_string(form)};
            m.decision.form = static_cast<uint8_t>(form);
            if (form == 1) {
                m.decision.value = static_cast<uint32_t>(bounded(r, U32));
                m.decision.first = static_cast<uint8_t>(bounded(r, 256));
            } else if (form == 2) {
                m.decision.first = static_cast<uint8_t>(bounded(r, 256));
                m.decision.second = static_cast<uint8_t>(bounded(r, 256));
            }
            return m;
        }
        case 35: {
            const auto key = static_cast<uint32_t>(bounded(r, U32));
            return BattlePatch{got(get_patch(r, key))};
        }
        case 36: {
            const uint64_t low = got(r.u());
            const uint64_t high = got(r.u());
            return StateHash{low | (high << 32)};
        }
        default: throw Failed{"an unknown record " + std::to_string(kind)};
    }
}

}  // namespace

base::Result<Patch, std::string> get_patch(Reader& r, uint32_t key) {
    Patch p;
    p.p[2] = key;
    for (size_t i : PATCH_ORDER) {
        auto n = r.u();
        if (!n) return base::err(std::move(n).error());
        if (*n >= U32) return base::err(std::string("a number out of range"));
        p.p[i] = static_cast<uint32_t>(*n);
    }
    return p;
}

void encode_into(std::string& b, const std::vector<Entry>& entries) {
    b.push_back(static_cast<char>(VERSION));
    put_u(b, entries.size());
    uint64_t previous = 0;
    for (const Entry& e : entries) {
        put_i(b, static_cast<int64_t>(e.stamp.stretch - previous));
        previous = e.stamp.stretch;
        put_u(b, e.stamp.ask);
        if (const auto* a = std::get_if<actions::PlayerAction>(&e.input)) {
            put_u(b, 0);
            actions::put_action(b, *a);
            continue;
        }
        put_u(b, 1);
        put_u(b, 32 + e.input.index());
        if (const auto* s = std::get_if<GameStart>(&e.input)) {
            b.push_back(s->restored ? 1 : 0);
            put_u(b, s->seed);
            put_patch(b, s->patch);
        } else if (const auto* m = std::get_if<MusicPick>(&e.input)) {
            put_u(b, m->track);
        } else if (const auto* d = std::get_if<MaxDecision>(&e.input)) {
            put_u(b, d->battle);
            put_u(b, d->index);
            put_u(b, d->decision.form);
            if (d->decision.form == 1) {
                put_u(b, d->decision.value);
                put_u(b, d->decision.first);
            } else if (d->decision.form == 2) {
                put_u(b, d->decision.first);
                put_u(b, d->decision.second);
            }
        } else if (const auto* p = std::get_if<BattlePatch>(&e.input)) {
            put_u(b, p->patch.p[2]);
            put_patch(b, p->patch);
        } else if (const auto* h = std::get_if<StateHash>(&e.input)) {
            put_u(b, h->hash & 0xffffffffu);
            put_u(b, h->hash >> 32);
        }
    }
}

std::string encode(const std::vector<Entry>& entries) {
    std::string out;
    encode_into(out, entries);
    return out;
}

base::Result<std::vector<Entry>, std::string> decode(std::string_view bytes) {
    if (bytes.empty() || static_cast<uint8_t>(bytes[0]) != VERSION)
        return base::err(std::string("not a replay stream of this version"));
    Reader r(bytes.substr(1));
    std::vector<Entry> out;
    try {
        const uint64_t n = got(r.u());
        uint64_t stretch = 0;
        for (uint64_t k = 0; k < n; ++k) {
            stretch += static_cast<uint64_t>(got(r.i()));
            Entry e;
            e.stamp.stretch = stretch;
            e.stamp.ask = static_cast<uint32_t>(bounded(r, U32));
            const uint64_t kind = got(r.u());
            if (kind == 0) e.input = got(actions::get_action(r));
            else if (kind == 1) e.input = read_record(r);
            else throw Failed{"an unknown input kind " + std::to_string(kind)};
            out.push_back(std::move(e));
        }
    } catch (Failed& f) {
        return base::err(std::move(f.text));
    }
    if (!r.at_end()) return base::err(std::string("bytes after the last entry"));
    return out;
}

}  // namespace rules::recording::stream
