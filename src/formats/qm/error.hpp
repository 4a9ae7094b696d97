// The error of every source-game reader: ini tables, texts, pictures, sounds,
// map files, the install's files, and the unpacking and import of a game
// archive. Callers show or log text().
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/file_error.hpp"
#include "formats/qm/install/game_import_error.hpp"
#include "formats/qm/unpack/error.hpp"

namespace qm {

// What a failed file operation was doing.
enum class IoOp : uint8_t { Read, Write, Remove };

class QmError {
public:
    // A file that could not be read, written or removed. Built from the path,
    // the operation and the system's error; `cause` replaces the system's text
    // where a reader knows better (content that is not what it should be).
    struct Io {
        std::filesystem::path path{};  // empty when the failure is not about one file
        IoOp op = IoOp::Read;
        std::error_code code{};
        std::string cause{};

        // Malformed content, as opposed to a failing file system.
        static Io invalid_data(std::string what) {
            return Io{.code = std::make_error_code(std::errc::bad_message), .cause = std::move(what)};
        }
        bool not_found() const { return code == std::errc::no_such_file_or_directory; }
        bool invalid() const { return code == std::errc::bad_message; }
        // The cause alone: the system's text unless one was given.
        std::string reason() const { return cause.empty() ? code.message() : cause; }
        // The path, ": " and the reason (the reason alone without a path).
        std::string detail() const { return path.empty() ? reason() : path.string() + ": " + reason(); }
        bool operator==(const Io&) const = default;
        // A file-layer error; its text already names the path.
        static Io from_file_error(const platform::FileError& e) { return Io{.code = e.code, .cause = e.text}; }
    };
    struct NoInstall {
        bool operator==(const NoInstall&) const = default;
    };
    struct BadMagic {
        std::string what;  // the expected format
        bool operator==(const BadMagic&) const = default;
    };
    struct Truncated {
        std::string what;
        uint64_t offset = 0;
        bool operator==(const Truncated&) const = default;
    };
    struct Bzip2 {
        std::string message;
        bool operator==(const Bzip2&) const = default;
    };
    struct Terrain {
        std::string message;
        bool operator==(const Terrain&) const = default;
    };
    struct Trailing {
        uint64_t offset = 0;
        uint64_t count = 0;
        bool operator==(const Trailing&) const = default;
    };
    struct BadIniValue {
        std::string section, key, value;
        bool operator==(const BadIniValue&) const = default;
    };
    struct MissingIniKey {
        std::string section, key;
        bool operator==(const MissingIniKey&) const = default;
    };
    struct BadValue {
        std::string what;
        uint64_t offset = 0;
        bool operator==(const BadValue&) const = default;
    };
    struct Sound {
        std::string message;
        bool operator==(const Sound&) const = default;
    };
    struct MissingGameFiles {
        std::vector<std::string> paths;
        bool operator==(const MissingGameFiles&) const = default;
    };
    // The area errors of unpacking and import, held whole so nothing is lost
    // on the way across the layer.
    struct Unpack {
        unpack::UnpackError error;
        bool operator==(const Unpack&) const = default;
    };
    struct Import {
        game_import::Error error;
        bool operator==(const Import&) const = default;
    };

    using Case = std::variant<Io, NoInstall, BadMagic, Truncated, Bzip2, Terrain, Trailing, BadIniValue, MissingIniKey,
                              BadValue, Sound, MissingGameFiles, Unpack, Import>;
    // The cases in their order, for a switch.
    enum class Kind : uint8_t {
        Io,
        NoInstall,
        BadMagic,
        Truncated,
        Bzip2,
        Terrain,
        Trailing,
        BadIniValue,
        MissingIniKey,
        BadValue,
        Sound,
        MissingGameFiles,
        Unpack,
        Import,
    };

    template <class C>
    requires std::is_constructible_v<Case, C&&> QmError(C&& c) : case_(std::forward<C>(c)) {}
    QmError(unpack::UnpackError e) : case_(Unpack{std::move(e)}) {}
    QmError(game_import::Error e) : case_(Import{std::move(e)}) {}

    Kind kind() const { return static_cast<Kind>(case_.index()); }
    const Case& what() const { return case_; }
    // The case when it is a C, else null.
    template <class C>
    const C* as() const {
        return std::get_if<C>(&case_);
    }
    // The display text, as callers show or log it.
    std::string text() const;

    bool operator==(const QmError&) const = default;

private:
    Case case_;
};
static_assert(std::variant_size_v<QmError::Case> == static_cast<size_t>(QmError::Kind::Import) + 1,
              "a Kind for every case, in the same order");

template <class T>
using QmResult = base::Result<T, QmError>;

}  // namespace qm
