// libarchive turns member names into the thread's locale; under the plain C
// locale every non-ASCII name would be lost. While a Utf8Names lives, its
// thread converts names under a UTF-8 locale.
#pragma once

#include <locale.h>

namespace archive {

class Utf8Names {
public:
    Utf8Names() {
        for (const char* name : {"C.UTF-8", "en_US.UTF-8", "UTF-8"}) {
            mine_ = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (mine_) break;
        }
        if (mine_) old_ = ::uselocale(mine_);
    }
    ~Utf8Names() {
        if (mine_) {
            ::uselocale(old_);
            ::freelocale(mine_);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t mine_ = static_cast<locale_t>(nullptr);
    locale_t old_ = LC_GLOBAL_LOCALE;
};

}  // namespace archive
