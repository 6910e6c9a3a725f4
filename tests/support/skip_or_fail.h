// A test that cannot run here (no wine64, no display, no sample files) skips, but in CI
// (CI=true) fails, so that a green CI run means that every test ran.
#pragma once
#include <gtest/gtest.h>

namespace oxtest {

bool InCi();

}  // namespace oxtest

#define OX_SKIP_OR_FAIL(message)  \
  do {                            \
    if (oxtest::InCi()) {         \
      GTEST_FAIL() << message;    \
    } else {                      \
      GTEST_SKIP() << message;    \
    }                             \
  } while (0)
