// The one codec of map records: little-endian fields at fixed offsets. Each
// record kind lists its layout once as `layout(record, visit)`; the Reader
// visitor fills the fields from a record's bytes, the Writer puts them back.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qm::qmm {

// A 3-byte troop slot: a unit id (0: an empty slot), then two bytes the rules
// read as the level (stored one less) and the count.
struct TroopSlot {
    uint8_t unit = 0;
    uint8_t level = 0;
    uint8_t count = 0;
    bool operator==(const TroopSlot&) const = default;
};

namespace fields {

template <class T>
struct Width {
    static_assert(std::is_integral_v<T>);
    static constexpr size_t value = sizeof(T);
};
template <>
struct Width<TroopSlot> {
    static constexpr size_t value = 3;
};
template <class T, size_t N>
struct Width<std::array<T, N>> {
    static constexpr size_t value = N * Width<T>::value;
};

// The bytes a field of type T takes in a record. A slot type declared
// elsewhere adds its Width here and its get and put beside the type, where
// argument-dependent lookup finds them.
template <class T>
inline constexpr size_t WIDTH = Width<T>::value;

template <class T>
requires std::is_integral_v<T>
void get(const uint8_t* p, T& v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof(T));
    } else {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | U(p[i]) << (8 * i));
        v = static_cast<T>(u);
    }
}
inline void get(const uint8_t* p, TroopSlot& v) { v = {p[0], p[1], p[2]}; }
template <class T, size_t N>
void get(const uint8_t* p, std::array<T, N>& a) {
    if constexpr (std::is_integral_v<T> && std::endian::native == std::endian::little)
        std::memcpy(a.data(), p, N * sizeof(T));
    else
        for (size_t i = 0; i < N; ++i) get(p + i * WIDTH<T>, a[i]);
}

template <class T>
requires std::is_integral_v<T>
void put(uint8_t* p, const T& v) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof(T));
    } else {
        using U = std::make_unsigned_t<T>;
        const auto u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
    }
}
inline void put(uint8_t* p, const TroopSlot& v) {
    p[0] = v.unit;
    p[1] = v.level;
    p[2] = v.count;
}
template <class T, size_t N>
void put(uint8_t* p, const std::array<T, N>& a) {
    if constexpr (std::is_integral_v<T> && std::endian::native == std::endian::little)
        std::memcpy(p, a.data(), N * sizeof(T));
    else
        for (size_t i = 0; i < N; ++i) put(p + i * WIDTH<T>, a[i]);
}

// Fills fields from the record starting at rec.
struct Reader {
    const uint8_t* rec;
    template <class T>
    void operator()(size_t offset, T& v) const {
        get(rec + offset, v);
    }
    Reader at(size_t offset) const { return {rec + offset}; }
};

// Puts fields into the record starting at rec.
struct Writer {
    uint8_t* rec;
    template <class T>
    void operator()(size_t offset, const T& v) const {
        put(rec + offset, v);
    }
    Writer at(size_t offset) const { return {rec + offset}; }
};

template <class R>
R read_record(const uint8_t* rec) {
    R r;
    R::layout(r, Reader{rec});
    return r;
}

template <class R>
void read_into(R& r, const uint8_t* rec) {
    R::layout(r, Reader{rec});
}

template <class R>
void write_record(const R& r, uint8_t* rec) {
    R::layout(r, Writer{rec});
}

}  // namespace fields

}  // namespace qm::qmm
