// What a screen needs to show its own texts: tr, tr_in, fill and the
// language in force.
#pragma once

#include "core/i18n/fill.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/tr.hpp"
