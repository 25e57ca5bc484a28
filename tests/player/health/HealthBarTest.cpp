/*
 * Checks the arithmetic of a health bar that has no scene object: how health is spread over
 * permanent and temporary pips, and how pip counts, pip sizes and property flags change. Health is
 * not held by the bar but in static state of StageController, so a test sets both and then reads
 * sprite names, counts and health back. Timed growth advances through OnFixedUpdate alone, which
 * lets a test count exact ticks. Sounds and log messages are caught by a recorder function and a
 * log capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "player/health/HealthBar.hpp"
#include "stage/StageController.hpp"

namespace {

class HealthBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Health is static and outlives the fixture, so it is put back both before and after a
        // test; otherwise one test's damage would reach the next.
        StageController::SetHealth(StageController::kStartHealth);
        bar.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
    }
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }

    // The order matters: the pip size and counts come first and the health last, so that the
    // health asked for stands even when it is above the maximum. Passing -1 draws from the stage's
    // health; a boss bar passes its own number there.
    void Build(int perm, int temp, int health, int unitsPerPip = 2)
    {
        bar.m_CurHealthPerPip = unitsPerPip;
        bar.UpdateNumberOfPips(perm, temp, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
    }
    // Names come in pip index order, permanent pips before temporary ones. A pip whose sprite is
    // missing gives an empty string, so the list is as long as the pip count.
    std::vector<std::string> Sprites() const
    {
        std::vector<std::string> out;
        for (const auto& pip : bar.Pips()) out.push_back(pip->m_Sprite);
        return out;
    }
    // One fixed step of 0.02 s.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) bar.OnFixedUpdate(0.02f);
    }

    HealthBar bar;
};

struct FillCase {
    const char* name;
    int perm, temp, health, unitsPerPip;
    std::vector<std::string> sprites;
};

TEST_F(HealthBarTest, FillRuleDrawsEachPipFromHealth)
{
    // Health fills pips from the left. With 7 health at 2 per pip, three pips take 6 and the
    // fourth gets 1, a half. With 7 at 3 per pip, two pips take 6, the third shows one third and
    // the fourth is empty. Empty temporary pips use the same sprite as empty permanent ones, as
    // the last case shows.
    const std::vector<FillCase> cases = {
        {"seven of four", 4, 0, 7, 2, {"pip full", "pip full", "pip full", "pip half"}},
        {"temporary pips follow", 3, 2, 9, 2, {"pip full", "pip full", "pip full", "pip temp full", "pip temp half"}},
        {"all empty at zero", 3, 2, 0, 2, {"pip empty", "pip empty", "pip empty", "pip empty", "pip empty"}},
        {"above the maximum is capped", 2, 0, 40, 2, {"pip full", "pip full"}},
        {"small pips", 3, 1, 3, 1, {"pip small full", "pip small full", "pip small full", "pip small empty"}},
        {"small temporary full", 1, 1, 2, 1, {"pip small full", "pip temp small full"}},
        {"big pips by thirds", 4, 0, 7, 3,
         {"pip big full", "pip big full", "pip big one third", "pip big empty"}},
        {"big two thirds", 2, 0, 5, 3, {"pip big full", "pip big two thirds"}},
        {"big temporary thirds", 1, 2, 4, 3, {"pip big full", "pip temp big one third", "pip big empty"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same bar serves all the cases, so the counts and the pip size also have to change
        // correctly from whatever the case before left.
        Build(c.perm, c.temp, c.health, c.unitsPerPip);
        EXPECT_EQ(Sprites(), c.sprites);
        for (const auto& pip : bar.Pips()) EXPECT_EQ(pip->m_IsTemp, pip->Index >= c.perm);
    }
}

TEST_F(HealthBarTest, IndexQueriesAndMaximum)
{
    struct Case { int health, firstEmpty, lastHealthy; };
    Build(4, 0, 7);
    EXPECT_EQ(bar.GetMaxHealth(), 8);
    EXPECT_FLOAT_EQ(bar.GetHealthInPips(), 3.5f);
    // At 7 health pips 0 to 2 are full and pip 3 is half, so no pip is empty and the first empty
    // index is 4, one past the end. At 0 health the last healthy index is still 0, so that result
    // alone does not prove there is health left.
    for (Case c : {Case{7, 4, 3}, Case{8, 4, 3}, Case{6, 3, 2}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        StageController::SetHealth(c.health);
        EXPECT_EQ(bar.GetIndexOfFirstEmptyPip(), c.firstEmpty) << c.health;
        EXPECT_EQ(bar.GetIndexOfLastHealthyPip(), c.lastHealthy) << c.health;
    }
}

TEST_F(HealthBarTest, PipsKeepTheirIndicesAndBar)
{
    Build(3, 2, 6);
    ASSERT_EQ(bar.Pips().size(), 5u);
    for (size_t i = 0; i < bar.Pips().size(); ++i) {
        EXPECT_EQ(bar.Pips()[i]->Index, static_cast<int>(i));
        // Pips point back at their bar, so the bar has to stay at one address while they exist.
        EXPECT_EQ(bar.Pips()[i]->m_HealthBar, &bar);
    }
    bar.UpdateNumberOfPips(-1, 0, true, 0);   // negative keeps the permanent count
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 3);
    EXPECT_EQ(bar.Pips().size(), 3u);
}

TEST_F(HealthBarTest, AddingAndRemovingPips)
{
    std::vector<std::string> sounds;
    // The key arrives as a view that owns no text, so the recorder stores a string of its own.
    bar.m_PlaySound = [&](std::string_view key) { sounds.emplace_back(key); };
    Build(4, 0, 8);
    // Two pips of 2 health each take health from 8 to 12. The sound belongs to the call, so two
    // pips still give one entry.
    bar.AddPermPips(2, false, true);
    EXPECT_EQ(StageController::Health(), 12);
    EXPECT_EQ(sounds, std::vector<std::string>{"ui_food_pip_gained"});
    bar.AddTempPips(1, true, false);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(StageController::Health(), 12);
    EXPECT_EQ(Sprites().back(), "pip empty");
    // Removing pips caps health at the new maximum.
    bar.AddTempPips(-1, true, true);
    // Four pips plus two less three leaves 3, a maximum of 6, and health drops from 12 to that.
    bar.AddPermPips(-3, true, true);
    EXPECT_EQ(bar.GetMaxHealth(), 6);
    EXPECT_EQ(StageController::Health(), 6);
    // Asking for more than the 3 pips left stops at zero instead of going negative, and health
    // follows to zero.
    bar.AddPermPips(-10, true, true);
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 0);
    EXPECT_EQ(StageController::Health(), 0);
}

TEST_F(HealthBarTest, PipCountsOutsideTheRangeAreClampedWithALog)
{
    struct Case { int asked, kept; bool logged; };
    // Both ends of the range are legal: 100 is kept silently and 101 is cut to 100 with a message.
    // A negative count becomes 0 here, unlike in UpdateNumberOfPips, where it means keep the old
    // one.
    for (Case c : {Case{5, 5, false}, Case{0, 0, false}, Case{100, 100, false}, Case{101, 100, true},
                   Case{-3, 0, true}, Case{100000, 100, true}}) {
        // A fresh capture for each case keeps an earlier case's message from counting for this
        // one.
        engine::LogCapture log;
        bar.SetPermPips(c.asked);
        EXPECT_EQ(bar.TOTAL_PERM_PIPS, c.kept) << c.asked;
        // The temporary count still comes from the case before: asking for 0 permanent pips after
        // the case of 5 leaves 0 + 5 pips in the bar.
        EXPECT_EQ(static_cast<int>(bar.Pips().size()), c.kept + bar.TOTAL_TEMP_PIPS);
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "outside 0-100"), c.logged) << c.asked;
        bar.SetTempPips(c.asked);
        EXPECT_EQ(bar.TOTAL_TEMP_PIPS, c.kept) << c.asked;
    }
}

TEST_F(HealthBarTest, ShortSpriteArraysDrawNothingWithALog)
{
    engine::LogCapture log;
    // The value holds one medium sprite and no temporary array at all. A short array and an absent
    // one are both reported, each with its own length against the length needed.
    engine::Value v = engine::Value::MakeObject();
    engine::Value medium = engine::Value::MakeArray();
    medium.MutableItems().push_back(engine::Value("pip full"));
    v.Set("m_MediumHealthSprites", medium);
    bar.m_Sprites = HealthPipSprites::FromValue(v, "test sprites");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'m_MediumHealthSprites' has 1 of 3"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'m_TempHealthSprites' has 0 of 2"));
    // With 3 health the first pip is full and finds its sprite. The half, the empty and the
    // temporary pip have none to use and get empty names.
    Build(3, 1, 3);
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"pip full", "", "", ""}));
}

TEST_F(HealthBarTest, MissingSpriteFileIsLogged)
{
    engine::LogCapture log;
    // A failed load still returns a usable object with empty arrays, so the log is what tells the
    // caller.
    HealthPipSprites s = HealthPipSprites::Load("health/no such file.json");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "could not read 'health/no such file.json'"));
    EXPECT_TRUE(s.m_MediumHealthSprites.empty());
}

TEST_F(HealthBarTest, SmallPipsAndBack)
{
    struct Case { const char* name; int health; bool healPastMaxWhileSmall; int small, back; };
    // Shrinking rounds up and remembers the half: 7 health fills 3.5 pips, becomes 4 small ones,
    // and returns as 4 * 2 - 1 = 7. Healing past the maximum in between drops the memory, so the
    // same start returns as 8.
    const Case cases[] = {
        {"odd keeps its half", 7, false, 4, 7},
        {"even", 8, false, 4, 8},
        {"healed past the maximum", 7, true, 4, 8},
        {"one", 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(4, 0, c.health);
        bar.ChangeToSmallPips();
        EXPECT_EQ(bar.m_CurHealthPerPip, 1);
        EXPECT_EQ(StageController::Health(), c.small);
        bar.ChangeToSmallPips();   // already small: nothing
        EXPECT_EQ(StageController::Health(), c.small);
        if (c.healPastMaxWhileSmall) {
            // Health is already 4 of 4 here, so what changes the outcome is the OnHealedPastMax
            // call, not the number.
            StageController::SetHealth(bar.GetMaxHealth());
            bar.OnHealedPastMax();
        }
        // Zero stands for the normal size of 2 health per pip.
        bar.ResetHealthPerPip(0);
        EXPECT_EQ(bar.m_CurHealthPerPip, 2);
        EXPECT_EQ(StageController::Health(), c.back);
        EXPECT_FALSE(bar.m_HadHalfPipBeforeSmallPips);
    }
}

TEST_F(HealthBarTest, ResetHealthPerPipToBigAndSame)
{
    Build(4, 0, 6);
    bar.ResetHealthPerPip(2);   // the same: nothing
    EXPECT_EQ(StageController::Health(), 6);
    // The number of filled pips is kept, not the health: 6 health fills three pips of 2, and three
    // pips of 3 hold 9.
    bar.ResetHealthPerPip(3);
    EXPECT_EQ(bar.m_CurHealthPerPip, 3);
    EXPECT_EQ(StageController::Health(), 9);
}

TEST_F(HealthBarTest, IncreaseSequenceAddsAPipEveryDelayTicks)
{
    Build(4, 0, 8);
    int callbacks = 0;
    // The callback reads the tick at the moment it runs, so the loop counter is declared outside
    // the loop and captured by reference.
    int callbackTick = -1;
    int tick = 0;
    // The 6 is the total to reach, not a number to add, so two pips are due.
    bar.IncreasePipsTo(6, true, 3, [&] { ++callbacks; callbackTick = tick; }, true);
    std::vector<int> permCounts;
    for (tick = 1; tick <= 10; ++tick) {
        Step();
        permCounts.push_back(bar.TOTAL_PERM_PIPS);
    }
    // First pip on the first tick, the next three ticks later, the callback three after that.
    EXPECT_EQ(permCounts, (std::vector<int>{5, 5, 5, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(callbackTick, 7);
    EXPECT_EQ(StageController::Health(), 12);   // healed pips arrive filled
    EXPECT_FALSE(bar.IsIncreasing());
    EXPECT_EQ(bar.PipAt(5)->m_PopColour, HealthPip::kWhite);
    // A pip pops when it is added, so pip 5 has popped once while pip 3, there from the start, has
    // not.
    EXPECT_EQ(bar.PipAt(5)->m_PopCount, 1);
    EXPECT_EQ(bar.PipAt(3)->m_PopCount, 0);
}

TEST_F(HealthBarTest, IncreaseToACountAlreadyReachedIsIgnored)
{
    Build(4, 0, 8);
    bool called = false;
    // A request with nothing to add is dropped along with its callback, so a caller can't rely on
    // the callback to continue.
    bar.IncreasePipsTo(4, true, 1, [&] { called = true; }, true);
    EXPECT_FALSE(bar.IsIncreasing());
    Step(5);
    EXPECT_FALSE(called);
}

TEST_F(HealthBarTest, ASecondRequestWaitsForTheRunningOne)
{
    Build(4, 0, 8);
    std::vector<std::string> order;
    bar.IncreasePipsTo(5, false, 2, [&] { order.push_back("perm"); }, true);
    bar.ApplyTempHealthItem(HealthBarItem{.m_ID = "TEMP", .m_AddsTempHealth = true, .m_TempHealthIncrease = 2});
    // The count covers waiting requests and leaves out the running one.
    EXPECT_EQ(bar.QueuedIncreaseCount(), 1u);
    EXPECT_EQ(bar.Stats().tempHpCollected, 1);
    EXPECT_EQ(bar.Stats().totalHealthUpgrades, 2);
    bar.IncreasePipsTo(2, true, 1, [&] { order.push_back("third"); }, true);   // reached by then
    Step(100);
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 5);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 2);
    EXPECT_EQ(StageController::Health(), 12);   // the permanent pip came empty, the temporary ones filled
    EXPECT_EQ(order, std::vector<std::string>{"perm"});
    // Counted once, at pickup.
    EXPECT_EQ(bar.Stats().tempHpCollected, 1);
    EXPECT_EQ(bar.Stats().totalHealthUpgrades, 2);
    EXPECT_FALSE(bar.IsIncreasing());
    EXPECT_EQ(bar.QueuedIncreaseCount(), 0u);
}

TEST_F(HealthBarTest, QueuedTemporaryItemCountsFromThePipsAtItsTurn)
{
    Build(4, 0, 8);
    bar.ApplyTempHealthItem(HealthBarItem{.m_ID = "A", .m_AddsTempHealth = true, .m_TempHealthIncrease = 1});
    // The second item's target is worked out when its turn comes: 1 + 2 = 3. Worked out at pickup
    // it would be 0 + 2, and one pip would be lost.
    bar.ApplyTempHealthItem(HealthBarItem{.m_ID = "B", .m_AddsTempHealth = true, .m_TempHealthIncrease = 2});
    bar.ApplyTempHealthItem(HealthBarItem{.m_ID = "C", .m_AddsTempHealth = false, .m_TempHealthIncrease = 5});   // adds no temporary health
    Step(200);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 3);
    EXPECT_EQ(bar.Stats().tempHpCollected, 2);
    EXPECT_EQ(bar.Stats().totalHealthUpgrades, 3);
}

TEST_F(HealthBarTest, TemporaryItemOnePipEveryEightTicks)
{
    Build(4, 0, 8);
    bar.ApplyTempHealthItem(HealthBarItem{.m_ID = "TEMP", .m_AddsTempHealth = true, .m_TempHealthIncrease = 2});
    std::vector<int> temps;
    for (int i = 0; i < 10; ++i) {
        Step();
        temps.push_back(bar.TOTAL_TEMP_PIPS);
    }
    // The first pip arrives on tick 1 and the second eight ticks later, on tick 9.
    EXPECT_EQ(temps, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(bar.PipAt(5)->m_PopCount, 1);
}

TEST_F(HealthBarTest, PropertiesAreBitFlags)
{
    using P = HealthBar::PROPERTY;
    bar.SetProperty(P::SHELL);
    bar.SetProperty(P::POISON);
    EXPECT_TRUE(bar.HasProperty(P::SHELL));
    // A combined mask matches when one of its flags is set: POISON is on and BLUE is not.
    EXPECT_TRUE(bar.HasProperty(P::BLUE | P::POISON));
    EXPECT_FALSE(bar.HasProperty(P::BLUE));
    EXPECT_EQ(bar.Properties(), 2 | 16);
    bar.RemoveProperty(P::SHELL);
    EXPECT_FALSE(bar.HasProperty(P::SHELL));
    // This reads NONE while POISON is still set, so it does not tell which flags are active.
    EXPECT_EQ(bar.LastAddedProperty, P::NONE);
}

TEST_F(HealthBarTest, WithoutTheTearsFoodNoDeathIsBlocked)
{
    Build(4, 2, 0);
    EXPECT_FALSE(bar.TryBlockDeathWithTear());
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH));
    EXPECT_FALSE(bar.IsSpecialFoodActive("FOOD_SPECIAL_TEARS"));
    EXPECT_FALSE(bar.HasVerava());
    EXPECT_FALSE(bar.RemoveLastVerava());
    // With no loss under way the counter reads -1, which keeps it apart from a real count of 0.
    EXPECT_EQ(bar.GildedMailLossCounter(), -1);
}

TEST_F(HealthBarTest, LosingAPipTakesATemporaryOneFirst)
{
    Build(4, 1, 10);
    bar.SetProperty(HealthBar::PROPERTY::BLOCK_DEATH);
    // The 10 health fills all five pips. Losing the temporary pip lowers the maximum to 8 and
    // health with it; the second call finds no temporary pip and takes a permanent one, down to 6.
    bar.LosePipCallback();
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::BLOCK_DEATH));
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 0);
    EXPECT_EQ(StageController::Health(), 8);
    bar.LosePipCallback();
    EXPECT_EQ(bar.TOTAL_PERM_PIPS, 3);
    EXPECT_EQ(StageController::Health(), 6);
}

} // namespace

namespace {
// Without the eyewatering curry a stage's requests leave the pips as they are; the curry's end
// shows hidden pips whatever, once, with the gained sound.
TEST_F(HealthBarTest, PipsHideAndShowOnlyForTheCurry)
{
    Build(4, 0, 8);
    std::vector<std::string> sounds;
    bar.m_PlaySound = [&](std::string_view key) { sounds.emplace_back(key); };
    bar.TryMakePipsInvisible();
    bar.MakePipsInvisible();
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::INVISIBLE)) << "no curry, no hiding";
    // The flag is set by hand to stand for a hidden bar without the curry, so the next two calls
    // have something they must leave alone.
    bar.SetProperty(HealthBar::PROPERTY::INVISIBLE);
    bar.TryMakePipsVisible();
    bar.MakePipsVisible(true);
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::INVISIBLE)) << "only the curry's end shows them unasked";
    EXPECT_TRUE(sounds.empty());
    bar.MakePipsVisible(false);
    // The second call finds nothing hidden and plays no sound, which is why one entry is expected.
    bar.MakePipsVisible(false);
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::INVISIBLE));
    EXPECT_EQ(sounds, (std::vector<std::string>{std::string(HealthBar::kPipGainedSound)}));
}
} // namespace
