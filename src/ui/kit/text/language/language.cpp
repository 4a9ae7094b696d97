#include "ui/kit/text/language/language.hpp"

#include <mutex>
#include <utility>

#include "core/i18n/lang.hpp"
#include "core/platform/env.hpp"
#include "core/platform/locale.hpp"
#include "formats/qm/text/english.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/text/language/settings.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace ui::language {

namespace {

struct State {
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> install;  // (data prefix, label)
    std::optional<std::string> chosen;
};

// Created on first use; never held across a call out of this file.
State& STATE() {
    static State s;
    return s;
}

// The position of the first choice whose prefix is exactly the given one.
std::optional<size_t> position_of(const std::vector<Choice>& list, const std::optional<std::string>& prefix) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].prefix == prefix) return i;
    return std::nullopt;
}

}  // namespace

void set(std::optional<std::string> prefix) {
    i18n::set_lang(prefix ? i18n::Lang::English : i18n::Lang::Russian);
    State& s = STATE();
    std::lock_guard lock(s.lock);
    s.chosen = std::move(prefix);
}

std::optional<std::string> data_prefix() {
    State& s = STATE();
    std::lock_guard lock(s.lock);
    return s.chosen;
}

std::vector<Choice> choices_with(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<Choice> out{{"Русский", std::nullopt}, {"English", "Eng"}};
    for (const auto& [prefix, label] : pairs) out.push_back({label, prefix});
    return out;
}

std::vector<Choice> choices() {
    std::vector<std::pair<std::string, std::string>> pairs;
    {
        State& s = STATE();
        std::lock_guard lock(s.lock);
        pairs = s.install;
    }
    return choices_with(pairs);
}

std::string code_of(const std::optional<std::string>& prefix) {
    if (!prefix) return "ru";
    if (text::ascii::iequals(*prefix, "eng")) return "en";
    return *prefix;
}

void set_install(const std::filesystem::path& install_folder) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto& l : qm::text::english::discover(install_folder))
        pairs.emplace_back(std::move(l.prefix), std::move(l.name));
    std::optional<std::string> next;
    if (auto chosen = data_prefix()) {
        next = "Eng";
        for (const Choice& c : choices_with(pairs))
            if (c.prefix && text::ascii::iequals(*c.prefix, *chosen)) {
                next = c.prefix;
                break;
            }
    }
    {
        State& s = STATE();
        std::lock_guard lock(s.lock);
        s.install = std::move(pairs);
    }
    set(std::move(next));
}

std::string current_label() {
    const auto list = choices();
    const auto chosen = data_prefix();
    if (auto at = position_of(list, chosen)) return list[*at].label;
    return code_of(chosen);
}

void choose(size_t index) {
    const auto list = choices();
    if (index >= list.size()) return;
    const Choice& c = list[index];
    const std::string code = code_of(c.prefix);
    set(c.prefix);
    update([&](Settings& s) {
        s.language = code;
        return true;
    });
}

void cycle() {
    const auto list = choices();
    const auto at = position_of(list, data_prefix());
    const size_t next = at ? *at + 1 : 1;
    choose(next % (list.size() < 2 ? 1 : list.size()));
}

bool russian_speaking(const std::optional<std::string>& locale) {
    if (!locale) return false;
    std::string_view t = platform::trim(*locale);
    t = t.substr(0, t.find_first_of("-.@_"));
    if (t.size() != 2) return false;
    for (const char* code : {"be", "kk", "ru", "uk"})
        if (text::ascii::iequals(t, code)) return true;
    return false;
}

void init() {
    const Settings settings = Settings::load();
    const auto& loaded = ui::qm_font::FONT.slot();
    const bool font = loaded && *loaded;
    const bool russian = russian_speaking(platform::preferred_locale());
    const std::string_view stored = platform::trim(settings.language);
    if (auto lang = i18n::lang_from_code(stored)) {
        set(*lang == i18n::Lang::Russian ? std::nullopt : std::optional<std::string>("Eng"));
    } else if (!stored.empty()) {
        // An install's own language: the install, once adopted, keeps it or
        // falls back to English.
        set(std::string(stored));
    } else if (font && russian) {
        set(std::nullopt);
    } else {
        set("Eng");
    }
}

}  // namespace ui::language
