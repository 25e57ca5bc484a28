/*
 * Checks that an Optional reads as set only once given a value, and that an unset int yields 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/util/Optional.hpp"

TEST(OptionalTest, DefaultIsUnset)
{
    Optional<int> none;
    EXPECT_FALSE(none.Enabled());
    EXPECT_EQ(none.Value(), 0);
    Optional<std::string> some("hi");
    EXPECT_TRUE(some.Enabled());
    EXPECT_EQ(some.Value(), "hi");
}
