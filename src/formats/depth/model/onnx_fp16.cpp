#include "formats/depth/model/onnx_fp16.hpp"

#include <cstring>
#include <optional>
#include <vector>

namespace depth::model {

float half_to_float(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exp = (h >> 10) & 0x1fu;
    uint32_t mant = h & 0x3ffu;
    uint32_t bits = 0;
    if (exp == 0x1f) {
        bits = sign | 0x7f800000u | (mant << 13);
    } else if (exp != 0) {
        bits = sign | ((exp + 112) << 23) | (mant << 13);
    } else if (mant == 0) {
        bits = sign;
    } else {
        // Subnormal: shift the leading one into the hidden bit.
        int e = 113;
        while (!(mant & 0x400u)) {
            mant <<= 1;
            --e;
        }
        bits = sign | (uint32_t(e) << 23) | ((mant & 0x3ffu) << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

namespace {

constexpr int FLOAT = 1;
constexpr int FLOAT16 = 10;

enum Wire : uint8_t { VARINT = 0, I64 = 1, LEN = 2, I32 = 5 };

struct Field {
    uint32_t number = 0;
    Wire wire = VARINT;
    uint64_t value = 0;      // VARINT, I64, I32
    std::string_view bytes;  // LEN
    std::string_view whole;  // the field as it was written
};

using Fail = std::string;

bool varint(std::string_view s, size_t& at, uint64_t& out) {
    out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= s.size()) return false;
        const uint8_t b = uint8_t(s[at++]);
        out |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

base::Result<std::vector<Field>, Fail> fields(std::string_view s, std::string_view what) {
    std::vector<Field> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t start = at;
        uint64_t key = 0;
        if (!varint(s, at, key) || (key >> 3) == 0 || (key >> 3) > 0x1fffffffu)
            return base::err(Fail(std::string(what) + ": a bad field key"));
        Field f;
        f.number = uint32_t(key >> 3);
        f.wire = Wire(key & 7);
        switch (f.wire) {
            case VARINT:
                if (!varint(s, at, f.value)) return base::err(Fail(std::string(what) + ": a cut varint"));
                break;
            case I64:
                if (s.size() - at < 8) return base::err(Fail(std::string(what) + ": a cut number"));
                std::memcpy(&f.value, s.data() + at, 8);
                at += 8;
                break;
            case I32:
                if (s.size() - at < 4) return base::err(Fail(std::string(what) + ": a cut number"));
                std::memcpy(&f.value, s.data() + at, 4);
                at += 4;
                break;
            case LEN: {
                uint64_t n = 0;
                if (!varint(s, at, n) || n > s.size() - at)
                    return base::err(Fail(std::string(what) + ": a length beyond the end"));
                f.bytes = s.substr(at, size_t(n));
                at += size_t(n);
                break;
            }
            default: return base::err(Fail(std::string(what) + ": wire type " + std::to_string(int(f.wire))));
        }
        f.whole = s.substr(start, at - start);
        out.push_back(f);
    }
    return out;
}

void put_varint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out += char(uint8_t(v) | 0x80);
        v >>= 7;
    }
    out += char(uint8_t(v));
}
void put_key(std::string& out, uint32_t number, Wire w) { put_varint(out, (uint64_t(number) << 3) | w); }
void put_len(std::string& out, uint32_t number, std::string_view bytes) {
    put_key(out, number, LEN);
    put_varint(out, bytes.size());
    out += bytes;
}

// TensorProto: 1 dims, 2 data_type, 5 int32_data, 8 name, 9 raw_data.
base::Result<std::string, Fail> widen_tensor(std::string_view t) {
    auto fs = fields(t, "tensor");
    if (!fs) return base::err(std::move(fs).error());
    std::optional<uint64_t> type;
    std::string_view name;
    uint64_t count = 1;
    for (const Field& f : *fs) {
        if (f.number == 2 && f.wire == VARINT) type = f.value;
        if (f.number == 8 && f.wire == LEN) name = f.bytes;
        if (f.number == 1 && f.wire == VARINT) count *= f.value;
        if (f.number == 1 && f.wire == LEN) {
            size_t at = 0;
            uint64_t d = 0;
            while (at < f.bytes.size())
                if (!varint(f.bytes, at, d)) return base::err(Fail("tensor dims: a cut varint"));
                else count *= d;
        }
    }
    if (type != uint64_t(FLOAT16)) return std::string(t);
    std::vector<uint16_t> halves;
    std::string_view raw;
    for (const Field& f : *fs)
        if (f.number == 9 && f.wire == LEN) raw = f.bytes;
    if (!raw.empty()) {
        if (raw.size() != 2 * count)
            return base::err(Fail("tensor \"" + std::string(name) + "\": raw data of " + std::to_string(raw.size()) +
                                  " bytes for " + std::to_string(count) + " halves"));
        halves.resize(raw.size() / 2);
        for (size_t i = 0; i < halves.size(); ++i)
            halves[i] = uint16_t(uint8_t(raw[2 * i]) | (uint16_t(uint8_t(raw[2 * i + 1])) << 8));
    } else {
        for (const Field& f : *fs) {
            if (f.number != 5) continue;
            if (f.wire == VARINT) {
                halves.push_back(uint16_t(f.value));
            } else if (f.wire == LEN) {
                size_t at = 0;
                uint64_t v = 0;
                while (at < f.bytes.size())
                    if (!varint(f.bytes, at, v)) return base::err(Fail("tensor int32 data: a cut varint"));
                    else halves.push_back(uint16_t(v));
            }
        }
    }
    std::string out;
    for (const Field& f : *fs)
        if (f.number != 2 && f.number != 5 && f.number != 9) out += f.whole;
    put_key(out, 2, VARINT);
    put_varint(out, FLOAT);
    std::string floats(halves.size() * 4, '\0');
    for (size_t i = 0; i < halves.size(); ++i) {
        const float v = half_to_float(halves[i]);
        std::memcpy(floats.data() + 4 * i, &v, 4);  // little-endian host
    }
    put_len(out, 9, floats);
    return out;
}

// AttributeProto: 1 name, 3 i, 5 t.
base::Result<std::string, Fail> widen_attribute(std::string_view a, std::string_view op) {
    auto fs = fields(a, "attribute");
    if (!fs) return base::err(std::move(fs).error());
    std::string_view name;
    for (const Field& f : *fs)
        if (f.number == 1 && f.wire == LEN) name = f.bytes;
    const bool cast_to = op == "Cast" && name == "to";
    const bool value = op == "Constant" && name == "value";
    if (!cast_to && !value) return std::string(a);
    std::string out;
    for (const Field& f : *fs) {
        if (cast_to && f.number == 3 && f.wire == VARINT && f.value == uint64_t(FLOAT16)) {
            put_key(out, 3, VARINT);
            put_varint(out, FLOAT);
        } else if (value && f.number == 5 && f.wire == LEN) {
            auto t = widen_tensor(f.bytes);
            if (!t) return base::err(std::move(t).error());
            put_len(out, 5, *t);
        } else {
            out += f.whole;
        }
    }
    return out;
}

// NodeProto: 4 op_type, 5 attribute.
base::Result<std::string, Fail> widen_node(std::string_view n) {
    auto fs = fields(n, "node");
    if (!fs) return base::err(std::move(fs).error());
    std::string_view op;
    for (const Field& f : *fs)
        if (f.number == 4 && f.wire == LEN) op = f.bytes;
    if (op != "Cast" && op != "Constant") return std::string(n);
    std::string out;
    for (const Field& f : *fs) {
        if (f.number == 5 && f.wire == LEN) {
            auto a = widen_attribute(f.bytes, op);
            if (!a) return base::err(std::move(a).error());
            put_len(out, 5, *a);
        } else {
            out += f.whole;
        }
    }
    return out;
}

// GraphProto: 1 node, 5 initializer.
base::Result<std::string, Fail> widen_graph(std::string_view g) {
    auto fs = fields(g, "graph");
    if (!fs) return base::err(std::move(fs).error());
    std::string out;
    for (const Field& f : *fs) {
        if (f.number == 1 && f.wire == LEN) {
            auto n = widen_node(f.bytes);
            if (!n) return base::err(std::move(n).error());
            put_len(out, 1, *n);
        } else if (f.number == 5 && f.wire == LEN) {
            auto t = widen_tensor(f.bytes);
            if (!t) return base::err(std::move(t).error());
            put_len(out, 5, *t);
        } else {
            out += f.whole;
        }
    }
    return out;
}

}  // namespace

base::Result<std::string, std::string> widen_fp16(std::string_view model) {
    // ModelProto: 7 graph.
    auto fs = fields(model, "model");
    if (!fs) return base::err(std::move(fs).error());
    std::string out;
    bool graph = false;
    for (const Field& f : *fs) {
        if (f.number == 7 && f.wire == LEN) {
            auto g = widen_graph(f.bytes);
            if (!g) return base::err(std::move(g).error());
            put_len(out, 7, *g);
            graph = true;
        } else {
            out += f.whole;
        }
    }
    if (!graph) return base::err(std::string("model: no graph"));
    return out;
}

}  // namespace depth::model
