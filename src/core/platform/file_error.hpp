// The error of a file operation: the system's error kind with a text that
// callers show or log.
#pragma once

#include <concepts>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

struct FileError {
    std::error_code code;
    std::string text;

    static FileError of(std::error_code ec) { return {ec, ec.message()}; }
    // Malformed content, as opposed to a failing file system.
    static FileError invalid_data(std::string text) {
        return {std::make_error_code(std::errc::bad_message), std::move(text)};
    }
    bool not_found() const { return code == std::errc::no_such_file_or_directory; }
    bool invalid() const { return code == std::errc::bad_message; }

    bool operator==(const FileError&) const = default;

    // A layer above turns it into its own I/O case (a type with a static
    // from_file_error), so its functions can return file-layer errors as
    // they are.
    template <class T>
    requires requires(const FileError& e) {
        { T::from_file_error(e) } -> std::same_as<T>;
    }
    operator T() const { return T::from_file_error(*this); }
};

// The error as one whose text is the path, ": " and the cause.
FileError path_error(const std::filesystem::path& p, std::error_code ec);
// The current errno as a path_error.
FileError sys_error(const std::filesystem::path& p);

}  // namespace platform
