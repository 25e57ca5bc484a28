// The spelunker's bets are action items: using one writes the bet into the current run's record,
// which his payout later in the run reads.
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "items/ItemsInstall.hpp"
#include "save/RunHistory.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {

class BetItemsTest : public itemstest::ItemsTest {
protected:
    BetItemsTest() { ItemsInstall::InstallLinks(); }
    ~BetItemsTest() override { RunHistory::ResetForTests(); }
};

TEST_F(BetItemsTest, ABetIsWrittenIntoTheRunsRecord)
{
    using Int = RunHistory::INT::ID;
    struct Case {
        const char* item;
        int bet;
    };
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    for (const Case& c : {Case{"SKIP_CAPSULE_1", 1}, Case{"SKIP_CAPSULE_2", 2}, Case{"SKIP_CAPSULE_1", 1}}) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(BuffActionLinks::Current().itemAction(c.item)) << "the action is built";
        EXPECT_EQ(RunHistory::Current()->GetInt(Int::SPELUNKER_BET), c.bet);
    }
    RunHistory::ResetForTests();
    EXPECT_TRUE(BuffActionLinks::Current().itemAction("SKIP_CAPSULE_2")) << "without a run record it is only skipped";
}

} // namespace
