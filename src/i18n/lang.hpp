// The interface language: one process-wide choice, with a per-thread
// override that a replay uses to show the language it was recorded in.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace i18n {

enum class Lang : uint8_t { English, Russian };

// "en" or "ru", surrounding blanks and ASCII case ignored.
std::optional<Lang> lang_from_code(std::string_view code);

// 1 means Russian, 0 English. Written only by set_lang.
extern std::atomic<uint8_t> LANG;

// The language in force on the calling thread.
Lang lang();

// Only the language choice calls this.
void set_lang(Lang l);

// The calling thread's override (empty: LANG is in force).
std::optional<Lang> override_lang();
void set_override(std::optional<Lang> l);

}  // namespace i18n
