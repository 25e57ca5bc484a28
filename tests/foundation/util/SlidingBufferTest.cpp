/*
 * Checks counting in a buffer of fixed size, where a push into a full one drops the oldest entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/util/SlidingBuffer.hpp"

TEST(SlidingBufferTest, CountsFromTheNewestEntry)
{
    SlidingBuffer<std::string> fresh(3);
    EXPECT_EQ(fresh.GetNum("A"), 0);
    EXPECT_EQ(fresh.GetNumSince("A"), 0);
    EXPECT_EQ(fresh.GetNumConsecutive("A", 0, 1), 0);

    SlidingBuffer<std::string> b(3);
    for (const char* s : {"A", "B", "A"}) b.Push(s);
    EXPECT_EQ(*b.GetBuffer()[0], "A");
    EXPECT_EQ(*b.GetBuffer()[1], "B");
    EXPECT_EQ(b.GetNum("A"), 2);
    EXPECT_EQ(b.GetNumSince("A"), 0);
    EXPECT_EQ(b.GetNumSince("B"), 1);
    // A value that isn't there gives the number of entries held: 3 here, but 1 in the partly
    // filled buffer below.
    EXPECT_EQ(b.GetNumSince("C"), 3);
    // With 2 the walk gets past B to the older A; with 1 it meets B and ends after one.
    EXPECT_EQ(b.GetNumConsecutive("A", 0, 2), 2);
    EXPECT_EQ(b.GetNumConsecutive("A", 0, 1), 1);
    b.Push("C");   // the oldest A drops out
    EXPECT_EQ(b.GetNum("A"), 1);

    SlidingBuffer<std::string> partial(4);
    partial.Push("X");
    EXPECT_EQ(partial.GetNumSince("Y"), 1);
    EXPECT_EQ(partial.GetNumConsecutive("X", 0, 1), 1);
    EXPECT_EQ(partial.GetNumConsecutive("X", 1, 1), 0);   // an empty place stops the walk
}
