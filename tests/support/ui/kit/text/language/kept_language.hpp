// The program's language as a test found it: the chosen data prefix and the
// interface language come back when the guard goes.
#pragma once

#include <optional>
#include <string>

#include "support/core/i18n/kept_lang.hpp"
#include "ui/kit/text/language/language.hpp"

namespace morvek_test {

class KeptLanguage {
public:
    KeptLanguage() : prefix_(ui::language::data_prefix()) {}
    // The prefix first: setting it sets the interface language too.
    ~KeptLanguage() { ui::language::set(prefix_); }
    KeptLanguage(const KeptLanguage&) = delete;
    KeptLanguage& operator=(const KeptLanguage&) = delete;

private:
    KeptLang lang_;
    std::optional<std::string> prefix_;
};

}  // namespace morvek_test
