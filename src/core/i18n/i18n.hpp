// What a screen needs to show its own texts: tr, tr_in, fill and the
// language in force.
#pragma once

#include "i18n/fill.hpp"
#include "i18n/lang.hpp"
#include "i18n/tr.hpp"
