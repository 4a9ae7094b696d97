// How the settings record's values read and write through the record layer:
// the nested records (tunes, studio preferences, recent packages) and the
// field codecs of the file's stricter and more lenient forms. Enums are read
// from their spelling only; a float key refuses null unless it is optional.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/record/record.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::view25 {

inline const auto& describe(record::Of<PartialTune>) {
    using record::field;
    static const auto d = record::fields<PartialTune>(
        "PartialTune", field("flat", &PartialTune::flat).or_default(),
        field("strength", &PartialTune::strength).or_default(), field("height", &PartialTune::height).or_default(),
        field("pitch", &PartialTune::pitch).or_default(), field("fov", &PartialTune::fov).or_default());
    return d;
}

inline const auto& describe(record::Of<CameraTune>) {
    using record::field;
    static const auto d = record::fields<CameraTune>(
        "CameraTune", field("flat", &CameraTune::flat), field("strength", &CameraTune::strength),
        field("height", &CameraTune::height), field("pitch", &CameraTune::pitch), field("fov", &CameraTune::fov));
    return d;
}

}  // namespace ui::view25

namespace ui::settings {

inline const auto& describe(record::Of<RecentPackage>) {
    using record::field;
    static const auto d = record::fields<RecentPackage>("RecentPackage",
                                                        field("path", &RecentPackage::path).or_default(),
                                                        field("opened", &RecentPackage::opened).or_default());
    return d;
}

inline const auto& describe(record::Of<StudioPrefs>) {
    using record::field;
    static const auto d = record::fields<StudioPrefs>(
        "StudioPrefs", field("layouts", &StudioPrefs::layouts).or_default(),
        field("keys", &StudioPrefs::keys).or_default(), field("recent", &StudioPrefs::recent).or_default(),
        field("scale", &StudioPrefs::scale).or_default(), field("field_keys", &StudioPrefs::field_keys).or_default());
    return d;
}

namespace codec {

using record::Kind;
using record::Reader;
using record::Token;
using record::Writer;

// A float key that is not optional: any number, never null.
struct Number {
    static void write(Writer& w, float v) { w.f32(v); }
    static bool read(Reader& r, float& out) {
        const Token& t = r.take();
        switch (t.kind) {
            case Kind::Int: out = static_cast<float>(t.i); return true;
            case Kind::Uint: out = static_cast<float>(t.u); return true;
            case Kind::Float:
                if (std::fabs(t.f) > std::numeric_limits<float>::max()) return r.invalid_value(t, "a 32-bit float");
                out = static_cast<float>(t.f);
                return true;
            default: return r.invalid_type(t, "a number");
        }
    }
};

// An enum as exactly one of its spellings (case matters).
template <class E>
struct Spelled {
    static void write(Writer& w, E v) { w.string(spelling(v)); }
    static bool read(Reader& r, E& out) {
        const Token& t = r.take();
        if (t.kind != Kind::String) return r.invalid_type(t, "a string");
        return pick(r, t, r.str(t), out);
    }
    static bool pick(Reader& r, const Token& t, std::string_view s, E& out) {
        const auto& names = Spellings<E>::NAMES;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                out = static_cast<E>(i);
                return true;
            }
        std::string m = "no such choice \"" + std::string(s.substr(0, 64)) + "\"; the choices are";
        for (std::string_view n : names) m += " \"" + std::string(n) + "\"";
        return r.fail(record::ErrorKind::UnknownVariant, std::move(m), t);
    }
};

// An enum written as its spelling; read also as an object whose only key is
// the spelling, with null (the form a unit variant takes elsewhere).
template <class E>
struct UnitVariant {
    static void write(Writer& w, E v) { Spelled<E>::write(w, v); }
    static bool read(Reader& r, E& out) {
        if (r.peek() != Kind::BeginObject) return Spelled<E>::read(r, out);
        const Token& open = r.take();
        const Token& key = r.take();
        if (key.kind != Kind::Key) return r.invalid_value(open, "a choice's name or an object of one name");
        if (!Spelled<E>::pick(r, key, r.str(key), out)) return false;
        const Token& value = r.take();
        if (value.kind != Kind::Null) return r.invalid_type(value, "null");
        const Token& close = r.take();
        if (close.kind != Kind::EndObject) return r.invalid_length(2, "an object of one name", close);
        return true;
    }
};

// An optional value in another codec's form, null when absent.
template <class C>
struct Optional {
    template <class M>
    static void write(Writer& w, const std::optional<M>& v) {
        if (v) C::write(w, *v);
        else w.null();
    }
    template <class M>
    static bool read(Reader& r, std::optional<M>& out) {
        if (r.peek() == Kind::Null) {
            r.take();
            out.reset();
            return true;
        }
        return C::read(r, out.emplace());
    }
};

// The mist also reads true as "Clouds" and false as "Off"; anything else
// fails as the stored form's two shapes do together.
struct MistCodec {
    static void write(Writer& w, mist::MistMode v) { Spelled<mist::MistMode>::write(w, v); }
    static bool read(Reader& r, mist::MistMode& out) {
        const Token& t = r.take();
        if (t.kind == Kind::Bool) {
            out = t.b ? mist::MistMode::Clouds : mist::MistMode::Off;
            return true;
        }
        if (t.kind == Kind::String) {
            const auto& names = Spellings<mist::MistMode>::NAMES;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == r.str(t)) {
                    out = static_cast<mist::MistMode>(i);
                    return true;
                }
        }
        return r.fail(record::ErrorKind::Custom, "data did not match any variant of untagged enum Stored", t);
    }
};

// "clicks", "drag", "both" ("original" reads as both), as a string or a
// one-key object whose value is null.
struct ControlsCodec {
    static constexpr std::array<std::string_view, 4> NAMES{"clicks", "drag", "both", "original"};
    static void write(record::Writer& w, unit_drag::Controls v) { w.string(NAMES[size_t(v) < 3 ? size_t(v) : 2]); }
    static bool pick(record::Reader& r, const record::Token& t, unit_drag::Controls& out) {
        const std::string_view s = r.str(t);
        for (size_t i = 0; i < NAMES.size(); ++i)
            if (NAMES[i] == s) {
                out = i == 3 ? unit_drag::Controls::Both : unit_drag::Controls(i);
                return true;
            }
        std::string m = "no such choice \"" + std::string(s.substr(0, 64)) + "\"; the choices are";
        for (std::string_view n : NAMES) m += " \"" + std::string(n) + "\"";
        return r.fail(record::ErrorKind::UnknownVariant, std::move(m), t);
    }
    static bool read(record::Reader& r, unit_drag::Controls& out) {
        using record::Kind;
        const record::Token& t = r.take();
        if (t.kind == Kind::String) return pick(r, t, out);
        if (t.kind == Kind::BeginObject && r.peek() == Kind::Key) {
            const record::Token& k = r.take();
            if (!pick(r, k, out)) return false;
            const record::Token& v = r.take();
            if (v.kind != Kind::Null) return r.invalid_type(v, "null (a variant without data)");
            if (r.peek() != Kind::EndObject) return r.invalid_type(t, "a formation control (one key)");
            r.take();
            return true;
        }
        return r.invalid_type(t, "a formation control");
    }
};

// Any string but "modern" is the source game's fonts.
struct FontCodec {
    static void write(Writer& w, qm_font::FontMode v) { Spelled<qm_font::FontMode>::write(w, v); }
    static bool read(Reader& r, qm_font::FontMode& out) {
        const Token& t = r.take();
        if (t.kind != Kind::String) return r.invalid_type(t, "a string");
        out = qm_font::from_record(r.str(t));
        return true;
    }
};

// A camera tune read from a partial object; what it leaves out is B's.
template <const view25::TuneBounds& B>
struct Tune {
    static void write(Writer& w, const view25::CameraTune& v) { record::Codec<view25::CameraTune>::write(w, v); }
    static bool read(Reader& r, view25::CameraTune& out) {
        view25::PartialTune p;
        if (!record::Codec<view25::PartialTune>::read(r, p)) return false;
        out = p.over(B.defaults);
        return true;
    }
};

// The minimap's size: null, or [width, height].
struct PairCodec {
    static void write(Writer& w, const std::optional<std::pair<float, float>>& v) {
        if (!v) {
            w.null();
            return;
        }
        w.begin_array();
        w.f32(v->first);
        w.f32(v->second);
        w.end_array();
    }
    static bool read(Reader& r, std::optional<std::pair<float, float>>& out) {
        if (r.peek() == Kind::Null) {
            r.take();
            out.reset();
            return true;
        }
        const Token& open = r.take();
        if (open.kind != Kind::BeginArray) return r.invalid_type(open, "a two-element array");
        auto& p = out.emplace();
        std::size_t n = 0;
        for (float* f : {&p.first, &p.second}) {
            if (r.peek() == Kind::EndArray) return r.invalid_length(n, "a two-element array", r.next());
            if (!Number::read(r, *f)) return false;
            ++n;
        }
        if (r.peek() != Kind::EndArray) return r.invalid_length(3, "a two-element array", r.next());
        r.take();
        return true;
    }
};

}  // namespace codec

}  // namespace ui::settings
