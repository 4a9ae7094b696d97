// The Russian interface catalog's file format: lines of "English = Russian",
// "#" comment lines, and the escapes \n, \t and \<char>.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace i18n {

struct Entry {
    std::string english;
    std::string russian;
    std::string file;
    uint32_t line = 0;  // from 1
    bool operator==(const Entry&) const = default;
};

// One catalog file; the first bad line ends the reading with its message.
base::Result<std::vector<Entry>, std::string> parse_catalog(std::string_view file, std::string_view text);

std::string unescape(std::string_view text);

// The built-in catalog files, in lookup order.
struct CatalogFile {
    const char* name;
    std::string_view text;
};
extern const CatalogFile CATALOG_FILES[];
extern const size_t CATALOG_FILE_COUNT;

// The entries of the ten built-in files in their order; a bad line is a
// violated invariant.
std::vector<Entry> ru_entries();
std::vector<Entry> entries_of(std::span<const CatalogFile> files);

}  // namespace i18n
