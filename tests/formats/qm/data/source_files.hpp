// Source-game table bytes for the table tests: fixture files, and small
// files built in the test in the same form (cp1251, CR LF).
#pragma once

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "formats/qm/text/ini.hpp"
#include "formats/qm/text/text.hpp"

namespace test_tables {

inline std::string fixture_bytes(const std::string& name) {
    std::ifstream in(std::string(MORVEK_TEST_DATA) + "/qm/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline qm::text::ini::Ini fixture(const std::string& name) {
    return qm::text::ini::Ini::from_cp1251(fixture_bytes(name));
}

inline qm::text::ini::Ini source_ini(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (std::string_view l : lines) {
        bytes += qm::text::encode_any(l);
        bytes += "\r\n";
    }
    return qm::text::ini::Ini::from_cp1251(bytes);
}

}  // namespace test_tables
