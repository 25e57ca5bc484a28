/*
 * Drives StageController's handling of a bought or found item and checks which outside hooks it
 * calls. The fixture swaps the shared BuffActionLinks hooks for lambdas that write into its own
 * lists and counters, so each test calls the stage and then reads those records. Stone changes
 * don't go through the hooks: they arrive by two static Level events that the fixture also
 * subscribes to. Hooks, events and the vial flag all outlive a test, so the destructor has to put
 * them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SessionFixture.hpp"
#include "save/SaveManager.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {

// The buff switch with every later owner recorded: hero flags, foods, actions and the move list.
class BuffUseTest : public SessionTest {
protected:
    BuffUseTest()
    {
        // The copy is taken before the ledger reset and before any hook is replaced, so the
        // destructor restores the set that was there when the test began. The lambdas below
        // capture this and must not stay installed after the fixture is gone.
        saved = BuffActionLinks::Current();
        LinkLedger::Reset();
        BuffActionLinks::Hooks& links = BuffActionLinks::Current();
        links.setHeroFlag = [this](std::string_view id, bool on) {
            flags.emplace_back(std::string(id), on);
            return true;
        };
        links.setSpecialFood = [this](std::string_view id, bool on) { foods.emplace_back(std::string(id), on); };
        links.shopDiscount = [this](bool on) { discounts.push_back(on); };
        links.refreshMagicCounter = [this] { ++magicRefreshes; };
        links.itemAction = [this](std::string_view id) {
            actions.emplace_back(id);
            return true;
        };
        // Plays the hero's list of temporary items. It takes out each item of the given move type
        // except the one to keep, and returns the taken IDs so that the stage can clear their
        // flags.
        links.takeTempItemsOfMoveType = [this](int moveType, std::string_view keptId) {
            std::vector<std::string> taken;
            std::erase_if(tempItems, [&](const std::pair<std::string, int>& item) {
                if (item.second != moveType || item.first == keptId) return false;
                taken.push_back(item.first);
                return true;
            });
            return taken;
        };
        links.largeNotification = [this](const std::string& text, std::string_view id) {
            notices.emplace_back(std::string(id) + ": " + text);
        };
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        RunFrame(0.02);
        // Two levels, 160 units apart, let a test tell one raise per level from a single raise for
        // the stage: the POP_ROCK rows expect a count of 2.
        for (int i = 0; i < 2; ++i) stage->levels.push_back(&MakeLevel({0.0f, -160.0f * i}, "Level test(" + std::to_string(i) + ")"));
        catalysts = Level::OnTurnStonesIntoCatalystsEvent.Add([this] { ++catalystTurns; });
        reverts = Level::OnRevertStonesToNormalEvent.Add([this] { ++revertTurns; });
    }
    // The tokens are removed here because the events are static and their handlers capture this
    // fixture.
    ~BuffUseTest() override
    {
        Level::OnTurnStonesIntoCatalystsEvent.Remove(catalysts);
        Level::OnRevertStonesToNormalEvent.Remove(reverts);
        BuffActionLinks::Current() = saved;
        StageController::m_PlayerUsedVialOfRevival = false;
    }
    // Empties what a single call records. The notices and tempItems are left alone, as tests set
    // or read them across several calls.
    void ClearRecords()
    {
        flags.clear();
        foods.clear();
        actions.clear();
        discounts.clear();
        magicRefreshes = catalystTurns = revertTurns = 0;
    }

    BuffActionLinks::Hooks saved;
    StageController* stage = nullptr;
    std::vector<std::pair<std::string, bool>> flags, foods;
    std::vector<std::string> actions;
    std::vector<std::string> notices;
    std::vector<bool> discounts;
    std::vector<std::pair<std::string, int>> tempItems;   // id, move type
    int magicRefreshes = 0, catalystTurns = 0, revertTurns = 0;
    engine::EventToken catalysts, reverts;
};

TEST_F(BuffUseTest, EachRowDoesItsOwnThing)
{
    using Flags = std::vector<std::pair<std::string, bool>>;
    // One call to UseBuffEvent and all it may cause. The list fields must match exactly, order
    // included, so an extra call fails the row as surely as a missing one.
    struct Case {
        const char* id;
        bool adding;
        Flags flags;
        Flags foods;
        std::vector<std::string> actions;
        int discounts, magicRefreshes, catalysts, reverts;
        bool vialFlagCleared;
    };
    const Case kCases[] = {
        {"SPEED_BOOTS", true, {{"SPEED_BOOTS", true}}, {}, {}, 0, 0, 0, 0, false},
        {"SPEED_BOOTS", false, {{"SPEED_BOOTS", false}}, {}, {}, 0, 0, 0, 0, false},
        {"CHAIN_EXPLODE", true, {{"CHAIN_EXPLODE", true}}, {}, {}, 0, 0, 0, 0, false},
        {"MOVE_GLIDE_CLOUD", true, {{"MOVE_GLIDE_CLOUD", true}}, {}, {}, 0, 0, 0, 0, false},
        {"CHARM_SPELL", true, {{"CHARM_SPELL", true}}, {}, {}, 1, 0, 0, 0, false},
        {"POTION_BOOST", false, {{"POTION_BOOST", false}}, {}, {}, 0, 1, 0, 0, false},
        {"VIAL_OF_REVIVAL", true, {{"VIAL_OF_REVIVAL", true}}, {}, {}, 0, 0, 0, 0, true},
        // Every level of the stage turns its stones, or reverts them.
        {"POP_ROCK", true, {{"POP_ROCK", true}}, {}, {}, 0, 0, 2, 0, false},
        {"POP_ROCK", false, {{"POP_ROCK", false}}, {}, {}, 0, 0, 0, 2, false},
        {"FOOD_SPECIAL_TEARS", true, {}, {{"FOOD_SPECIAL_TEARS", true}}, {}, 0, 0, 0, 0, false},
        {"FOOD_SPECIAL_CLEAN_PLATE", false, {}, {{"FOOD_SPECIAL_CLEAN_PLATE", false}}, {}, 0, 0, 0, 0, false},
        {"KEY_GLASS", true, {}, {}, {"KEY_GLASS"}, 0, 0, 0, 0, false},
        {"GENIE_AID", true, {}, {}, {"GENIE_AID"}, 0, 0, 0, 0, false},
        // Losing an action item does not make its key or wish again.
        {"KEY_GLASS", false, {}, {}, {}, 0, 0, 0, 0, false},
        {"EGG_NORMAL", false, {}, {}, {}, 0, 0, 0, 0, false},
        // An ID no row names does nothing.
        {"NO_SUCH_ITEM", true, {}, {}, {}, 0, 0, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.id) + (c.adding ? " added" : " removed"));
        ClearRecords();
        // Raised before each row so that a clear can be seen: only the VIAL_OF_REVIVAL row expects
        // false afterwards, and the other rows prove that the flag is left as it was.
        StageController::m_PlayerUsedVialOfRevival = true;
        // Move type 0 goes with every row, and tempItems is empty in this test, so no row can have
        // an older move replaced.
        stage->UseBuffEvent(c.id, 0, c.adding);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(foods, c.foods);
        EXPECT_EQ(actions, c.actions);
        // Only the number of discount calls is compared, not the value passed to them.
        EXPECT_EQ(static_cast<int>(discounts.size()), c.discounts);
        EXPECT_EQ(magicRefreshes, c.magicRefreshes);
        EXPECT_EQ(catalystTurns, c.catalysts);
        EXPECT_EQ(revertTurns, c.reverts);
        EXPECT_EQ(StageController::m_PlayerUsedVialOfRevival, !c.vialFlagCleared);
    }
}

TEST_F(BuffUseTest, ASecondMoveOfAKindReplacesTheFirst)
{
    // The types only have to differ from each other and from the 0 of SPEED_BOOTS; the hook above
    // compares them for equality and nothing else.
    constexpr int kCharge = 3, kSlash = 4;
    tempItems = {{"MOVE_ATTACK_CHARGE", kCharge}, {"MOVE_ATTACK_WHIP", kSlash}, {"SPEED_BOOTS", 0}};
    // Type 3 matches MOVE_ATTACK_CHARGE alone, so that item is taken and its flag cleared. The
    // whip has type 4 and the boots 0, so both stay.
    stage->UseBuffEvent("MOVE_ATTACK_CHARGE_BOOMERANG", kCharge, true);
    // The order is part of the check: the new flag is set first, then the replaced move's flag is
    // cleared.
    const std::vector<std::pair<std::string, bool>> expected = {{"MOVE_ATTACK_CHARGE_BOOMERANG", true},
                                                                {"MOVE_ATTACK_CHARGE", false}};
    EXPECT_EQ(flags, expected) << "the new move's flag is set, the old one's cleared";
    const std::vector<std::pair<std::string, int>> left = {{"MOVE_ATTACK_WHIP", kSlash}, {"SPEED_BOOTS", 0}};
    EXPECT_EQ(tempItems, left);
    ClearRecords();
    stage->UseBuffEvent("MOVE_ATTACK_WHIP", kSlash, false);
    EXPECT_EQ(tempItems, left) << "removing a move replaces nothing";
}

TEST_F(BuffUseTest, OnlyTheFirstPickUpEverShowsItsNotice)
{
    constexpr int kIndex = 37;
    // The bit lives in the save data, so it is cleared before the test, to make this a first
    // pick-up, and again at the end, to leave no trace for a later one.
    SaveManager::SetBitValue(StageController::kPickedUpItemsKey, kIndex, false);
    EXPECT_TRUE(stage->TryPickupBuffFirstTime("SPEED_BOOTS", kIndex));
    ASSERT_EQ(notices.size(), 1u);
    // A search from position 0 that must return 0 is a test for a prefix. The recording hook puts
    // the ID and a colon before the text, so the text itself begins with the colour tag.
    EXPECT_EQ(notices[0].rfind("SPEED_BOOTS: <color=#58A2FF>", 0), 0u) << notices[0];
    EXPECT_NE(notices[0].find("<color=#FFFFFF>\n"), std::string::npos) << notices[0];
    EXPECT_TRUE(SaveManager::GetBitValue(StageController::kPickedUpItemsKey, kIndex));
    EXPECT_FALSE(stage->TryPickupBuffFirstTime("SPEED_BOOTS", kIndex)) << "a later pick-up";
    EXPECT_EQ(notices.size(), 1u);
    // An ID the catalogue does not hold, with index -1, is answered with false instead of being
    // recorded as a pick-up.
    EXPECT_FALSE(stage->TryPickupBuffFirstTime("NOT_IN_THE_CATALOGUE", -1));
    SaveManager::SetBitValue(StageController::kPickedUpItemsKey, kIndex, false);
}

} // namespace
