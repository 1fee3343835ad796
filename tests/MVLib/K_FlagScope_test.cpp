// The guard flag: set inside, the value it found back afterwards, nested
// scopes and exceptions included.

#include "MVLib/K_FlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(FlagScope, SetsTheFlagAndGivesBackTheValueItFound)
{
    bool flag = false;
    {
        const TFlagScope outer(flag);
        EXPECT_TRUE(flag);
        {
            // An inner scope must not clear the flag the outer one holds.
            const TFlagScope inner(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
}

TEST(FlagScope, GivesTheValueBackWhenAnExceptionPasses)
{
    bool flag = false;
    EXPECT_THROW(
        {
            const TFlagScope scope(flag);
            throw std::runtime_error("fill failed");
        },
        std::runtime_error);
    EXPECT_FALSE(flag);
}
