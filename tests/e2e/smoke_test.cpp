/*
 * Checks that a run without arguments prints nothing and succeeds.
 */
#include "run_binary.hpp"

#include <gtest/gtest.h>

TEST(Smoke, NoArgumentsWritesNothing) {
    RunResult r = runFeedbib({});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}
