// Translated copies of a map are named after the Russian map with a
// language suffix: "Остров_en.qmm", "Остров_pt-br.qmm".
#pragma once

#include <string_view>

namespace difftest {

bool is_translated_file(std::string_view path);

}  // namespace difftest
