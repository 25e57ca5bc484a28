// The hub's memento board, trophy props and bomb sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "hub/characters/mementos/MementoBombSign.hpp"
#include "hub/characters/mementos/MementoLinks.hpp"
#include "hub/characters/mementos/MementoTrackerBoard.hpp"
#include "hub/characters/mementos/MementoWorldObject.hpp"
#include "stage/SessionFixture.hpp"

namespace {
using MementoId = Memento::ID;

class MementoPropsTest : public SessionTest {
protected:
    MementoPropsTest()
    {
        SaveManager::Initialize();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
    }
    // Tests below install hooks that capture their own locals by reference; left in place, such a
    // hook could be called after its test had returned.
    ~MementoPropsTest() override { MementoLinks::Get() = MementoLinks::Hooks{}; }

    // A board counting the first `total` mementos, inactive until the caller turns it on.
    MementoTrackerBoard& MakeBoard(int total)
    {
        engine::SceneObject& o = world.CreateObject("memento board");
        o.SetActive(false);
        MementoTrackerBoard& board = o.AddComponent<MementoTrackerBoard>();
        // The length of this list is the total on the counter: three entries read "02/3", forty
        // read "07/40".
        for (int i = 0; i < total; ++i) board.m_Models.push_back(i);
        board.m_ModelsSet = true;
        board.disableObject = &o.CreateChild("counter");
        board.hiddenObject = &o.CreateChild("board");
        return board;
    }

    static void Unlock(int count)
    {
        // Both flags are off: the first asks for a save, the second raises the update event. An
        // active board gets no word of these unlocks, so call this before activating one. Ids run
        // from 0, the same ones MakeBoard lists.
        for (int i = 0; i < count; ++i) Memento::UnlockMemento(static_cast<MementoId>(i), false, false);
    }

    StageController* stage = nullptr;
};

// Sparkling and colour are separate columns because daylight parts them: a complete board keeps
// its completed colour by day but does not sparkle.
struct CounterCase {
    int unlocked, total;
    bool dayTime;
    const char* text;
    bool sparkling, completedColour;
};

TEST_F(MementoPropsTest, TheBoardCountsTheCompendiumsMementos)
{
    const CounterCase cases[] = {
        {0, 40, false, "00/40", false, false},
        {7, 40, false, "07/40", false, false},
        {9, 40, false, "09/40", false, false},
        {10, 40, true, "10/40", false, false},
        {40, 40, false, "40/40", true, true},
        {40, 40, true, "40/40", false, true},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.text);
        Memento::DebugResetAll();
        Unlock(c.unlocked);
        MementoTrackerBoard& board = MakeBoard(c.total);
        board.GetObject().SetActive(true);
        board.OnSetTimeOfDay(c.dayTime);
        EXPECT_EQ(board.Text(), c.text);
        EXPECT_EQ(board.IsSparkling(), c.sparkling);
        // Completion outranks the time of day: 40 of 40 by day expects the completed colour, 10 of
        // 40 by day the day colour.
        const engine::Color expected = c.completedColour ? board.textColorCompleted : (c.dayTime ? board.textColorDay : board.textColor);
        EXPECT_EQ(board.TextColour().r, expected.r);
        EXPECT_EQ(board.TextColour().g, expected.g);
        // The counter shows once anything is unlocked.
        EXPECT_EQ(board.disableObject.Get()->ActiveSelf(), c.unlocked > 0);
        StepFixed(100);
        EXPECT_EQ(board.Sparkles() > 0, c.sparkling);
        engine::Destroy(&board.GetObject());
    }
}

TEST_F(MementoPropsTest, AnUnlockUpdatesTheBoardAndAMinigameStopsTheSparkles)
{
    Unlock(2);
    MementoTrackerBoard& board = MakeBoard(3);
    board.GetObject().SetActive(true);
    EXPECT_EQ(board.Text(), "02/3");
    Memento::UnlockMemento(MementoId::HATCH_FAIRY, true, true);   // not one the board counts
    EXPECT_EQ(board.Text(), "02/3");
    // Id 2 is the last of the three on the board. No step runs before the check, so the event must
    // refresh the text within this call.
    Memento::UnlockMemento(static_cast<MementoId>(2), true, true);
    EXPECT_EQ(board.Text(), "03/3");
    bool minigame = true;
    // The hook reads the local by reference, so changing minigame below is enough to end the
    // minigame for the board.
    MementoLinks::Get().minigameRunning = [&] { return minigame; };
    StepFixed(60);
    EXPECT_EQ(board.Sparkles(), 0);
    minigame = false;
    StepFixed(60);
    EXPECT_GT(board.Sparkles(), 0);
}

// The board's sparkles and its puff are cosmetic: they come from the shared pool without a draw of the
// run's generator; the puff plays from its third frame just over the sign.
TEST_F(MementoPropsTest, TheBoardsSparklesAndPuffLeaveTheRunsGeneratorAlone)
{
    // Six blank frames are enough, since the checks read only the frame index and the sorting
    // order; fewer than three would leave no third frame to start from.
    engine::Templates::Register("memento test effect", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::SpriteRenderer>();
        Animated& anim = root.AddComponent<Animated>();
        Animated::ANIMATION clip;
        clip.name = "puff";
        clip.sprites.resize(6);
        anim.AddAnimation(std::move(clip));
    });
    // Two variants per entry give the pool the names "death puff0" and "death puff1", which the
    // loop at the end looks up.
    const std::string entries = R"({"name": "gold sparkle", "total": 4, "expandPool": true, "variants": ["memento test effect", "memento test effect"]},)"
                                R"({"name": "death puff", "total": 2, "expandPool": true, "variants": ["memento test effect", "memento test effect"]})";
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{entries}, world, ::testing::TempDir());
    ASSERT_NE(pool.pool, nullptr);
    Unlock(3);
    MementoTrackerBoard& board = MakeBoard(3);
    auto& sign = board.hiddenObject.Get()->AddComponent<engine::SpriteRenderer>();
    sign.SetSortingLayerName("Default");
    // The puff sorts one above the sign's renderer: -850 here becomes -849 in the check below.
    sign.SetSortingOrder(-850);
    board.allSpriteRenderers.emplace_back(&sign);
    board.GetObject().SetActive(true);
    // Recording starts after the pool and the board are built, so only draws from the running
    // board and its hiding count.
    const engine::RandomDrawRecorder runDraws;
    StepFixed(100);
    EXPECT_GT(board.Sparkles(), 0);
    board.SetHidden(true, false);
    StepFixed(5);
    EXPECT_EQ(board.Puffs(), 1);
    EXPECT_EQ(runDraws.Count(), 0);
    int puffs = 0;
    // Either variant may be the one played, so both lists are searched and the active objects
    // counted; idle pooled ones are skipped.
    for (int v = 0; v < 2; ++v) {
        for (const auto& h : pool.pool->objNames.at("death puff" + std::to_string(v)).objs) {
            if (!h || h->IsDestroyed() || !h->ActiveSelf()) continue;
            ++puffs;
            // Frames count from 0, so the third is 2. The puff appeared in the last of the five
            // steps and has not moved on yet.
            EXPECT_EQ(h->GetComponent<Animated>()->GetCurrentFrame(), 2);
            EXPECT_EQ(h->GetComponent<engine::SpriteRenderer>()->SortingOrder(), -849);
        }
    }
    EXPECT_EQ(puffs, 1);
}

// Hiding starts the flash at once but takes the board away with the fifth step, while showing
// brings board, puff and flash in the call itself.
TEST_F(MementoPropsTest, HidingFlashesAndPuffsFiveStepsLaterAndShowingPuffsOnlyWhenHidden)
{
    Unlock(1);
    MementoTrackerBoard& board = MakeBoard(40);
    board.GetObject().SetActive(true);
    engine::SceneObject& shown = *board.hiddenObject.Get();
    board.SetHidden(true, false);
    EXPECT_EQ(board.TintIntensity(), 1.0f);
    // Four steps are the longest wait with the board still up; the next one hides it, puffs and
    // ends the flash.
    StepFixed(4);
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(board.Puffs(), 0);
    StepFixed();
    EXPECT_FALSE(shown.ActiveSelf());
    EXPECT_EQ(board.Puffs(), 1);
    EXPECT_EQ(board.TintIntensity(), 0.0f);
    board.SetHidden(true, false);   // already hidden: nothing
    // Six steps outlast the five-step delay, so a countdown started by the repeated call would
    // have ended in a second puff by now.
    StepFixed(6);
    EXPECT_EQ(board.Puffs(), 1);

    board.SetHidden(false, false);
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_EQ(board.Puffs(), 2);
    EXPECT_EQ(board.TintIntensity(), 1.0f);
    board.SetHidden(false, false);   // already shown: no puff, no flash
    EXPECT_EQ(board.Puffs(), 2);
    StepFixed(5);
    EXPECT_EQ(board.TintIntensity(), 0.0f);

    board.SetHidden(true, true);   // at once, without a puff
    EXPECT_FALSE(shown.ActiveSelf());
    EXPECT_EQ(board.Puffs(), 2);
}

TEST_F(MementoPropsTest, ATrophyShowsByItsMementoAndItsProhibitingOnes)
{
    struct Case {
        bool unlocked, prohibitingUnlocked, invert, shown;
    };
    // Unlocked alone shows the trophy, a prohibiting memento takes it away again, and invert turns
    // the first two answers round: locked shows, unlocked hides.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {false, false, true, true},   {true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlocked) + std::to_string(c.prohibitingUnlocked) + std::to_string(c.invert));
        Memento::DebugResetAll();
        if (c.unlocked) Memento::UnlockMemento(MementoId::DEFEAT_HIVE_ZIROVE, false, false);
        if (c.prohibitingUnlocked) Memento::UnlockMemento(MementoId::DEFEAT_ENCHANTRESS, false, false);
        engine::SceneObject& o = world.CreateObject("trophy");
        o.SetActive(false);
        MementoWorldObject& trophy = o.AddComponent<MementoWorldObject>();
        trophy.mementoID = MementoId::DEFEAT_HIVE_ZIROVE;
        trophy.prohibitingMementoIDs = {MementoId::DEFEAT_ENCHANTRESS};
        trophy.invertCondition = c.invert;
        engine::SceneObject& toggled = o.CreateChild("statue");
        trophy.toggledObjects.emplace_back(&toggled);
        trophy.spriteRenderers.emplace_back(&o.AddComponent<engine::SpriteRenderer>());
        // Nothing is stepped afterwards, so the trophy must settle its state on activation, from
        // the fields set above.
        o.SetActive(true);
        EXPECT_EQ(trophy.IsShown(), c.shown);
        EXPECT_EQ(toggled.ActiveSelf(), c.shown);
        EXPECT_EQ(trophy.spriteRenderers.front().Get()->IsEnabled(), c.shown);
        engine::Destroy(&o);
    }
    EXPECT_EQ(MementoWorldObject::InteractionTerm(MementoId::HATCH_GLUBB), "MEMENTO_HATCH_GLUBB_INTERACTION_TEXT");
}

TEST_F(MementoPropsTest, TheBombSignHoldsAgainFifteenStepsAfterItsBombIsGone)
{
    engine::SceneObject& o = world.CreateObject("bomb sign");
    engine::SceneObject& trigger = o.CreateChild("strike");
    o.SetActive(false);
    MementoBombSign& sign = o.AddComponent<MementoBombSign>();
    sign.destructibleTrigger = &trigger;
    o.SetActive(true);
    EXPECT_TRUE(sign.IsHoldingBomb());
    EXPECT_TRUE(trigger.ActiveSelf());

    // Struck while a minigame runs: it keeps its bomb.
    bool minigame = true;
    MementoLinks::Get().minigameRunning = [&] { return minigame; };
    sign.SpawnBomb();
    EXPECT_TRUE(sign.IsHoldingBomb());

    minigame = false;
    sign.SpawnBomb();   // the wooden bomb's template comes with its builder; the sign lets go either way
    EXPECT_FALSE(sign.IsHoldingBomb());
    EXPECT_FALSE(trigger.ActiveSelf());
    sign.ReturnBomb();
    sign.ReturnBomb();   // one countdown at a time
    // Fourteen steps are one short of the countdown; the single step after them makes fifteen and
    // brings back bomb and trigger together.
    StepFixed(14);
    EXPECT_FALSE(sign.IsHoldingBomb());
    StepFixed();
    EXPECT_TRUE(sign.IsHoldingBomb());
    EXPECT_TRUE(trigger.ActiveSelf());
    EXPECT_EQ(sign.Returns(), 1);
}

} // namespace
