// The interface language: one process-wide choice, with a per-thread
// override that a replay uses to show the language it was recorded in.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"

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

// The calling thread's override; while it holds a language, LANG is not
// consulted on this thread (the replay player shows a recording's language).
inline constinit local::Local<std::optional<Lang>> OVERRIDE{[] { return std::optional<Lang>(); }};
inline std::optional<Lang> override_lang() { return OVERRIDE.slot(); }
inline void set_override(std::optional<Lang> l) { OVERRIDE.slot() = l; }

}  // namespace i18n
