#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "package_fixture.hpp"
#include "authoring/studio/workspace.hpp"

namespace studio_test {

// The package's workspace, opened; a failure to open fails the calling test.
inline studio::Workspace opened(const Package& pkg) {
    auto ws = studio::Workspace::open(pkg.path());
    EXPECT_TRUE(ws);
    return std::move(ws).value();
}

}  // namespace studio_test
