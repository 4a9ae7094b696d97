// The failure of a game import, as the import screen shows it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "formats/qm/unpack/error.hpp"

namespace qm::install::game_import {

struct Error {
    struct NotGame {
        std::string name;
        bool operator==(const NotGame&) const = default;
    };
    struct Unreadable {
        std::string why;
        bool operator==(const Unreadable&) const = default;
    };
    struct TooBig {
        std::string name;
        bool operator==(const TooBig&) const = default;
    };
    struct PatchWithoutGame {
        bool operator==(const PatchWithoutGame&) const = default;
    };
    struct NotInstall {
        bool operator==(const NotInstall&) const = default;
    };
    struct Unpack {
        qm::unpack::UnpackError error;
        bool operator==(const Unpack&) const = default;
    };
    struct NotArchive {
        bool operator==(const NotArchive&) const = default;
    };
    struct Failed {
        std::string why;
        bool operator==(const Failed&) const = default;
    };
    struct NoSpace {
        uint64_t need = 0;
        uint64_t free = 0;
        bool operator==(const NoSpace&) const = default;
    };
    struct Download {
        std::string why;
        bool operator==(const Download&) const = default;
    };
    struct NoMirror {
        bool operator==(const NoMirror&) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    // The target holds files the program did not write: a player's own copy
    // is never written over.
    struct NotOwned {
        std::filesystem::path folder;
        bool operator==(const NotOwned&) const = default;
    };
    std::variant<NotGame, Unreadable, TooBig, PatchWithoutGame, NotInstall, Unpack, NotArchive, Failed, NoSpace,
                 Download, NoMirror, Cancelled, NotOwned>
        what;

    // The import screen's text.
    std::string text() const;
    bool operator==(const Error&) const = default;
};

}  // namespace qm::install::game_import

namespace qm {
// The import's own name across the program: qm::game_import::Error and the rest.
namespace game_import = install::game_import;
}  // namespace qm
