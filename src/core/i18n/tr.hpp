// Interface texts are written in English and shown through tr, which gives
// the Russian catalog text while Russian is in force. The view points into
// the catalog or is the argument itself, so it lives as long as the argument.
#pragma once

#include <string_view>

#include "core/i18n/lang.hpp"

namespace i18n {

std::string_view tr_in(Lang l, std::string_view english);

inline std::string_view tr(std::string_view english) { return tr_in(lang(), english); }

}  // namespace i18n
