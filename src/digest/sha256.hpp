// SHA-256 of a file's bytes, streamed, as 64 lowercase hexadecimal digits.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "base/result.hpp"

namespace digest {

base::Result<std::string, std::error_code> sha256_file(const std::filesystem::path& p);

}  // namespace digest
