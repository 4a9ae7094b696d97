// The studio's story fixtures (tests/data/studio/story_*): the packages as
// parsed, copies for a workspace to change, and the package read again
// from a workspace's current texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "authoring/studio/story/story.hpp"
#include "authoring/studio/workspace.hpp"
#include "map_fixture.hpp"

namespace story_test {

using studio_map_test::data;

inline const pack::load::Package& coast() {
    static const pack::load::Package p = studio_map_test::parsed(data("story_coast"));
    return p;
}

// The package read from the folder with the workspace's documents over it.
inline pack::load::Package reparsed(const studio::Workspace& ws) {
    auto files = pack::files::Files::from_dir(ws.root);
    EXPECT_TRUE(files);
    for (const studio::Doc& d : ws.docs) files->insert(d.path, d.text);
    return pack::load::Package::parse(std::move(files).value()).first;
}

inline studio::story::TextSource none() {
    return [](std::string_view) -> base::Result<std::string, std::string> { return base::err(std::string("none")); };
}

// A TOML value of a text, for reading back what the steps wrote.
inline toml_doc::Document doc_of(const std::string& text) {
    auto doc = toml_doc::parse(text);
    EXPECT_TRUE(doc) << text;
    return std::move(doc).value();
}

// One value by a dotted path of plain keys from the root.
inline toml_doc::Value at(const toml_doc::Document& doc, std::initializer_list<std::string_view> keys) {
    toml_doc::Value v = doc.root();
    for (const std::string_view k : keys) {
        const toml_doc::Key key = v.find(k);
        EXPECT_TRUE(key) << "no " << k;
        if (!key) return {};
        v = key.value();
    }
    return v;
}

}  // namespace story_test
