// The I/O error of stored file access: the system's error kind with a text
// that callers show or log.
#pragma once

#include <string>
#include <system_error>

namespace qm::stored {

struct IoError {
    std::error_code code;
    std::string text;

    static IoError of(std::error_code ec) { return {ec, ec.message()}; }
    // Malformed content, as opposed to a failing file system.
    static IoError invalid_data(std::string text) {
        return {std::make_error_code(std::errc::bad_message), std::move(text)};
    }
    bool not_found() const { return code == std::errc::no_such_file_or_directory; }
    bool invalid() const { return code == std::errc::bad_message; }

    bool operator==(const IoError&) const = default;
};

}  // namespace qm::stored
