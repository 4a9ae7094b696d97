// Stand-in for ui: the list of maps arrives with the new-game screens.
#include "ui/scenario_entry.hpp"

#include "qm/install/install.hpp"
#include "rules/content/from_qm.hpp"
#include "ui/language/language.hpp"

namespace ui {

std::vector<ScenarioEntry> scenarios_of(const qm::install::QmInstall*) { return {}; }

std::shared_ptr<const rules::content::Content> qm_content_of(const qm::install::QmInstall* install, bool) {
    if (!install) return nullptr;
    return std::make_shared<const rules::content::Content>(
        rules::content::Content::from_qm_in(*install, language::data_prefix()));
}

}  // namespace ui
