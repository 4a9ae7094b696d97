// How service records meet the record layer: reads and writes that give a
// WireError, a map whose repeated key keeps the later value, and a float
// that never reads from null.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/record/record.hpp"
#include "services/wire/error.hpp"

namespace wire {

template <class T>
base::Result<T, WireError> read(std::string_view json) {
    auto r = record::read<T>(json);
    if (!r) return base::err(WireError(error::from_record(r.error())));
    return std::move(r).value();
}

// Compact, keys in field order, maps in byte order. The record layer's
// writer cannot fail on a declared record.
template <class T>
std::string to_json(const T& v) {
    return record::to_text(v);
}

// A text-keyed map read from an object where a key given twice keeps the
// later value. Written in ascending byte order of the keys.
struct LaterWins {
    template <class M>
    static void write(record::Writer& w, const M& m) {
        record::Codec<M>::write(w, m);
    }
    template <class M>
    static bool read(record::Reader& r, M& out) {
        if (!record::detail::open(r, record::Kind::BeginObject, "an object")) return false;
        out.clear();
        while (r.peek() == record::Kind::Key) {
            std::string key(r.str(r.take()));
            typename M::mapped_type v{};
            if (!record::Codec<typename M::mapped_type>::read(r, v)) return false;
            out.insert_or_assign(std::move(key), std::move(v));
        }
        r.take();
        return true;
    }
};

// A 32-bit float; null (what a NaN is written as) does not read back.
struct StrictF32 {
    static void write(record::Writer& w, float v) { w.f32(v); }
    static bool read(record::Reader& r, float& out) {
        if (r.peek() == record::Kind::Null) return r.invalid_type(r.take(), "f32");
        return record::Codec<float>::read(r, out);
    }
};

}  // namespace wire
