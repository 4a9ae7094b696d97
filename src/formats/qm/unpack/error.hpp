// The failure of unpacking an archive, as the import screen shows it.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace qm::unpack {

struct UnpackError {
    struct Folder {
        std::filesystem::path folder;
        bool operator==(const Folder&) const = default;
    };
    struct Message {
        std::string text;
        bool operator==(const Message&) const = default;
    };
    std::variant<Folder, Message> what;

    static UnpackError folder(std::filesystem::path p) { return {Folder{std::move(p)}}; }
    static UnpackError message(std::string t) { return {Message{std::move(t)}}; }
    // "no room or no access to the folder …" or the message itself.
    std::string text() const;
    bool operator==(const UnpackError&) const = default;
};

}  // namespace qm::unpack
