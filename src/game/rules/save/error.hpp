// The error of every save operation, with the text the player sees. The
// text is made when shown, in the language in force on the calling thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/platform/file_error.hpp"
#include "game/rules/map_refs/map_refs.hpp"
#include "game/rules/save/meta.hpp"

namespace rules::save {

struct SaveError {
    struct Io {
        std::string e;  // the file system's own text
    };
    struct Damaged {
        std::string e;       // what is damaged, in the player's words (English)
        std::string detail;  // the reader's own account, for the log only
    };
    struct Version {
        std::uint32_t v = 0;
    };
    struct UnknownScenario {};
    struct NoInstall {};
    struct NeedPackage {
        std::string name;  // id, a space and the version
    };
    struct MapMissing {
        std::string m;
    };
    struct MapChanged {
        std::string m;
    };
    struct Mismatch {
        std::string e;
    };
    struct MissingContent {
        std::string name;
        std::optional<SaveMod> mod;
        map_refs::Unknown ids;
    };
    struct TooMany {};
    struct Pinned {};

    using Case = std::variant<Io, Damaged, Version, UnknownScenario, NoInstall, NeedPackage, MapMissing, MapChanged,
                              Mismatch, MissingContent, TooMany, Pinned>;
    Case what;

    template <class C>
    requires std::constructible_from<Case, C> SaveError(C c) : what(std::move(c)) {}
    SaveError(const platform::FileError& e) : what(Io{e.text}) {}
    static SaveError from_file_error(const platform::FileError& e) { return SaveError(Io{e.text}); }

    template <class C>
    bool is() const {
        return std::holds_alternative<C>(what);
    }
    template <class C>
    const C& as() const {
        return std::get<C>(what);
    }

    std::string text() const;
    // The text with the reader's own account after it, for the log.
    std::string log_text() const;
};

// The unpinned manual saves a new name may not exceed.
inline constexpr std::uint32_t MANUAL_LIMIT = 50;

}  // namespace rules::save
