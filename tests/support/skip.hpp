// A test that cannot reach its window, device or reference skips on a
// developer's machine, but under CI it fails: a broken driver must not pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// The one place a test may skip: only outside CI.
#define MORVEK_SKIP_OR_FAIL(...) \
    do { \
        if (std::getenv("CI")) FAIL() << __VA_ARGS__; \
        else GTEST_SKIP() << __VA_ARGS__; \
    } while (0)
