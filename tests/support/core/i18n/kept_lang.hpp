// The interface language as a test found it: it comes back when the guard
// goes.
#pragma once

#include "core/i18n/lang.hpp"

namespace morvek_test {

class KeptLang {
public:
    KeptLang() : lang_(i18n::LANG.load()) {}
    ~KeptLang() { i18n::LANG.store(lang_); }
    KeptLang(const KeptLang&) = delete;
    KeptLang& operator=(const KeptLang&) = delete;

private:
    uint8_t lang_;
};

}  // namespace morvek_test
