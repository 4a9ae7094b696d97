// SHA-256 of bytes in memory or of a file's bytes, streamed, as 64
// lowercase hexadecimal digits.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/result.hpp"

namespace digest {

std::string sha256(std::string_view bytes);

// SHA-256 of bytes given in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(std::string_view bytes);
    // The digest of everything added; the hasher then starts over.
    std::string hex();

private:
    void* ctx_;
};

base::Result<std::string, std::error_code> sha256_file(const std::filesystem::path& p);

}  // namespace digest
