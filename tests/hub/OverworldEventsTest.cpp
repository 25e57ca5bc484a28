// The hub's named questions over its save keys, and the appearance condition built on them.
#include <gtest/gtest.h>

#include <string>

#include "hub/AppearInOverworldCondition.hpp"
#include "hub/Overworld.hpp"
#include "hub/OverworldEvents.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// Checks the questions that decide what the hub shows, each answered from saved integers, the
// previous run's flags or the hub controller's state. The tests write keys through SaveManager,
// ask OverworldEvents, and change one input at a time to see the answer turn. The later part puts
// AppearInOverworldCondition on the same keys, with the highest tier and the hub passed in as
// arguments. Keys persist within a test, so the loops set or reset what the next case depends on.
class OverworldEventsTest : public SessionTest {
protected:
    OverworldEventsTest() { SaveManager::Initialize(); }

    // Stores the flags under the previous run's key and then reloads, because RunHistory answers
    // from what it loaded and not from the save directly. The save holds ints, hence the cast.
    static void SetPreviousRunFlags(uint32_t flags)
    {
        SaveManager::SetInt(std::string(RunHistory::kPreviousPrefix) + std::string(RunHistory::kFlagsKey),
                            static_cast<int>(flags));
        RunHistory::Load();
    }

    Overworld& MakeOverworld() { return world.CreateObject("Overworld").AddComponent<Overworld>(); }
};

// One row of expected answers for a run count. The campfire columns overlap at 2 runs, where it is
// both just built and built; at 3 it is built but no longer just built.
struct TotalRunsCase {
    int totalRuns;
    bool missing, building, justBuilt, built, walkons, didarod, musicLeft, notifications;
};

// The run count alone drives these answers while neither ending is saved. The walk-ons start at 2
// runs, the merchant and the left side's music at 1 and 2, and the notification request at 3.
TEST_F(OverworldEventsTest, TotalRunsDecideTheCampfireWalkOnsMerchantMusicAndNotifications)
{
    const TotalRunsCase cases[] = {
        {0, true, false, false, false, false, false, false, false},
        {1, false, true, false, false, false, true, false, false},
        {2, false, false, true, true, true, true, true, false},
        {3, false, false, false, true, true, true, true, true},
    };
    for (const TotalRunsCase& c : cases) {
        SCOPED_TRACE("total runs " + std::to_string(c.totalRuns));
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, c.totalRuns);
        EXPECT_EQ(OverworldEvents::ShouldShowCampfireMissing(), c.missing);
        EXPECT_EQ(OverworldEvents::ShouldShowCampfireBuilding(), c.building);
        EXPECT_EQ(OverworldEvents::ShouldShowCampfireJustBuilt(), c.justBuilt);
        EXPECT_EQ(OverworldEvents::IsCampfireBuilt(), c.built);
        EXPECT_EQ(OverworldEvents::ShouldShowWalkons(), c.walkons);
        EXPECT_EQ(OverworldEvents::ShouldShowDidarod(), c.didarod);
        EXPECT_EQ(OverworldEvents::ShouldPlayNewMusicLeftSide(), c.musicLeft);
        EXPECT_EQ(OverworldEvents::CanRequestNotificationPermission(nullptr), c.notifications);
        // The building prompt shows with the building campfire until it has been given.
        EXPECT_EQ(OverworldEvents::ShouldShowCampfireBuildingPrompt(), c.building);
        // Once the prompt is marked as given, it must stay away even at 1 run, where the campfire
        // is still being built.
        SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 1);
        EXPECT_FALSE(OverworldEvents::ShouldShowCampfireBuildingPrompt());
        // Cleared for the next row: a 1 left by the 0-run row would suppress the prompt that the
        // 1-run row expects.
        SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 0);
    }
}

// A finished game overrides the early run counts. Each boss is tried alone, so either key must be
// enough without the other.
TEST_F(OverworldEventsTest, EitherEndingCompletesTheGameWhateverTheRunCount)
{
    for (const char* boss : {"ZORID_OZAVUV_DEFEATED", "ENCHANTRESS_DEFEATED"}) {
        SCOPED_TRACE(boss);
        // Both keys are cleared first, otherwise the first boss's 1 would still complete the game
        // when the second is tried.
        SaveManager::SetInt("ZORID_OZAVUV_DEFEATED", 0);
        SaveManager::SetInt("ENCHANTRESS_DEFEATED", 0);
        SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 0);
        EXPECT_FALSE(OverworldEvents::HasCompletedGame());
        SaveManager::SetInt(boss, 1);
        EXPECT_TRUE(OverworldEvents::HasCompletedGame());
        // These are the counts that show a missing, building and just built campfire in an
        // unfinished game; here all three must stay hidden.
        for (int runs = 0; runs <= 2; ++runs) {
            SaveManager::SetInt(OverworldEvents::kTotalRunsKey, runs);
            EXPECT_FALSE(OverworldEvents::ShouldShowCampfireMissing());
            EXPECT_FALSE(OverworldEvents::ShouldShowCampfireBuilding());
            EXPECT_FALSE(OverworldEvents::ShouldShowCampfireJustBuilt());
            EXPECT_TRUE(OverworldEvents::ShouldShowWalkons());
            EXPECT_TRUE(OverworldEvents::ShouldShowDidarod());
            EXPECT_TRUE(OverworldEvents::HasDidarodEntered());
        }
    }
    // The loop's last pass left only ENCHANTRESS_DEFEATED at 1, so this is the true ending without
    // the normal one.
    EXPECT_TRUE(OverworldEvents::HasPlayerDoneTrueEnding());
    EXPECT_FALSE(OverworldEvents::HasPlayerDoneNormalEnding());
    OverworldEvents::AdvanceEventsForGameComplete();
    EXPECT_EQ(SaveManager::GetInt(OverworldEvents::HAS_SEEN_DIDAROD_ENTER), 1);
    EXPECT_EQ(SaveManager::GetInt(OverworldEvents::PROMPTED_CAMPFIRE), 1);
}

// The readers compare with 1 and do not test for non-zero, so 2 and -1 count as unset just like 0.
// The last two rows share one reader, which either boss key can satisfy.
TEST_F(OverworldEventsTest, FlagsCountOnlyWhenTheyHoldExactlyOne)
{
    struct FlagCase {
        std::string_view key;
        bool (*read)();
    };
    const FlagCase cases[] = {
        {OverworldEvents::HAS_SEEN_DIDAROD_ENTER, &OverworldEvents::HasDidarodEntered},
        {OverworldEvents::HAS_SMUGGLER_APPEARED_ONCE, &OverworldEvents::HasSmugglerAppearedBefore},
        {OverworldEvents::HAS_RIRERUZ_APPEARED_ONCE, &OverworldEvents::HasRireruzAppearedBefore},
        {OverworldEvents::HAS_VERAVA_PROMPTED_EUNLOCK_ONCE, &OverworldEvents::HasRavadaVuzaziPromptedEQOnce},
        {OverworldEvents::HAS_SHOWN_NORMAL_ENDING_COMPLETE_POPUP, &OverworldEvents::HasShownNormalEndingCompletePopup},
        {OverworldEvents::HAS_SHOWN_TRUE_ENDING_COMPLETE_POPUP, &OverworldEvents::HasShownTrueEndingCompletePopup},
        {OverworldEvents::HAS_SHOWN_ZIROVEMARE_MODE_POPUP, &OverworldEvents::HasShownZirovemareModePopup},
        {"TINKER_ZIROVE_DEFEATED", &OverworldEvents::HasProgressedEnoughForEarthquake},
        {"AQUA_MOLE_ZIROVE_DEFEATED", &OverworldEvents::HasProgressedEnoughForEarthquake},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        for (int value : {0, 2, -1}) {
            SaveManager::SetInt(c.key, value);
            EXPECT_FALSE(c.read()) << value;
        }
        SaveManager::SetInt(c.key, 1);
        EXPECT_TRUE(c.read());
        // Needed by the rows that share a reader: with TINKER_ZIROVE_DEFEATED left at 1, the false
        // checks for the AQUA_MOLE key would fail.
        SaveManager::SetInt(c.key, 0);
    }
    // The setters write exactly those keys.
    OverworldEvents::SetShownNormalEndingCompletePopup();
    OverworldEvents::SetShownTrueEndingCompletePopup();
    OverworldEvents::SetShownZirovemareModePopup();
    OverworldEvents::SetRavadaVuzaziPromptedEQOnce();
    // The stored text is spelled out here instead of using the constants, so a changed key, which
    // would lose the flag in existing saves, fails the test.
    EXPECT_EQ(SaveManager::GetInt("has shown normal ending complete popup"), 1);
    EXPECT_EQ(SaveManager::GetInt("has shown true ending complete popup"), 1);
    EXPECT_EQ(SaveManager::GetInt("has shown zirovemare mode popup"), 1);
    EXPECT_EQ(SaveManager::GetInt("has shield prompted eunlock once"), 1);
}

// Walks the companion through its prompts. Each call reports the next missed step that has not
// been prompted yet through the trigger argument, and marking that step as prompted moves the
// answer on to the next.
TEST_F(OverworldEventsTest, TheCompanionPromptsAboutTheBigDrillFirstThenTheNextMissedStep)
{
    Overworld& overworld = MakeOverworld();
    SaveManager::SetInt(OverworldEvents::kHasUnlockedRavadaVuzaziKey, 1);
    SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 1);
    using F = RunHistory::FLAG;
    // Three missed steps are set together, so the order of the answers comes from the function and
    // not from the order in which they are saved.
    SetPreviousRunFlags(static_cast<uint32_t>(F::EQ_MISSED_BREAK_BIG_RIDUR) | static_cast<uint32_t>(F::EQ_MISSED_COG_ON_A_STRING) |
                        static_cast<uint32_t>(F::EQ_MISSED_THREE_SACRIFICES));
    F trigger = F::NONE;
    ASSERT_TRUE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    EXPECT_EQ(trigger, F::EQ_MISSED_BREAK_BIG_RIDUR);
    OverworldEvents::SetRavadaVuzaziPrompted(F::EQ_MISSED_BREAK_BIG_RIDUR);
    // Each step keeps its own saved mark, named PROMPTED_ followed by the flag's name.
    EXPECT_EQ(SaveManager::GetInt("PROMPTED_EQ_MISSED_BREAK_BIG_RIDUR"), 1);
    ASSERT_TRUE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    EXPECT_EQ(trigger, F::EQ_MISSED_THREE_SACRIFICES);
    OverworldEvents::SetRavadaVuzaziPrompted(F::EQ_MISSED_THREE_SACRIFICES);
    ASSERT_TRUE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    EXPECT_EQ(trigger, F::EQ_MISSED_COG_ON_A_STRING);
    OverworldEvents::SetRavadaVuzaziPrompted(F::EQ_MISSED_COG_ON_A_STRING);

    // Nothing missed is left: only the hub's 10 % roll seats it, with no step to prompt about.
    EXPECT_FALSE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    // The argument still held the cog step from the call before, so this shows that the function
    // clears it when it has nothing to report.
    EXPECT_EQ(trigger, F::NONE);
    overworld.m_RavadaVuzaziShouldSitByWellWithRandomDialogue = true;
    EXPECT_TRUE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    EXPECT_EQ(trigger, F::NONE);

    // Not while the hero does not sleep by the log (the intro played), nor before it is unlocked.
    overworld.HasPlayedIntroCutscene = true;
    EXPECT_FALSE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
    overworld.HasPlayedIntroCutscene = false;
    // The unlock key also has to be exactly 1; a 2 counts as locked, even with the random seat
    // still granted.
    SaveManager::SetInt(OverworldEvents::kHasUnlockedRavadaVuzaziKey, 2);
    EXPECT_FALSE(OverworldEvents::ShouldRavadaVuzaziSitByWell(&overworld, trigger));
}

// Adds the requirements one after another. The entry stays closed until the asked shop's bit is
// set as well, and the bit is chosen by the caller.
TEST_F(OverworldEventsTest, GuildEntryWantsTheCampfireTheMerchantTheTutorialAndTheBellVendorSeen)
{
    const int bell = OverworldEvents::kVurezuvarShopBit;
    EXPECT_FALSE(OverworldEvents::CanStartGuildEntry(bell));
    // Two is the lowest run count at which the campfire counts as built.
    SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 2);
    SaveManager::SetInt(OverworldEvents::HAS_SEEN_DIDAROD_ENTER, 1);
    SaveManager::SetInt(OverworldEvents::kHasPassedTutoKey, 1);
    EXPECT_FALSE(OverworldEvents::CanStartGuildEntry(bell));
    // Bit 3 stands for another shop, so it opens the entry when 3 is asked for and leaves the bell
    // vendor's answer unchanged.
    SaveManager::SetBitValue(OverworldEvents::kShopsSeenKey, 3, true);
    EXPECT_FALSE(OverworldEvents::CanStartGuildEntry(bell));
    EXPECT_TRUE(OverworldEvents::CanStartGuildEntry(3));
    // A negative bit names no shop and is refused, although the other requirements are met.
    EXPECT_FALSE(OverworldEvents::CanStartGuildEntry(-1));

    // The developer shortcut sets every one of them; the run count only when it was short.
    SaveManager::ClearSaveSlot(SaveManager::GetSaveSlotPrefix(0));
    OverworldEvents::DebugUnlockGuildEntry();
    EXPECT_EQ(SaveManager::GetInt(OverworldEvents::kTotalRunsKey), 2);
    EXPECT_TRUE(OverworldEvents::CanStartGuildEntry(bell));
    SaveManager::SetInt(OverworldEvents::kTotalRunsKey, 7);
    OverworldEvents::DebugUnlockGuildEntry();
    // A count of 7 is already enough and must not be pulled down to 2.
    EXPECT_EQ(SaveManager::GetInt(OverworldEvents::kTotalRunsKey), 7);
}

// This helper and the two after it fill in one kind of demand and leave the rest at their
// defaults, so a failing row points at that demand.
AppearInOverworldCondition Tier(AppearInOverworldCondition::TIER tier)
{
    AppearInOverworldCondition c;
    c.tierReached = tier;
    return c;
}

AppearInOverworldCondition Bosses(std::vector<AppearInOverworldCondition::BOSS> bosses)
{
    AppearInOverworldCondition c;
    c.bossesDefeated = std::move(bosses);
    return c;
}

AppearInOverworldCondition Flags(bool towerFallen, bool companionUnlocked, bool companionFree)
{
    AppearInOverworldCondition c;
    c.hasTowerOfDuskFallen = towerFallen;
    c.hasUnlockedRavadaVuzazi = companionUnlocked;
    c.isRavadaVuzaziFree = companionFree;
    return c;
}

// A row's demand with the highest tier handed to it. An empty tier means there is no stage
// controller, and a demand for a tier then fails, even for tier one.
struct ConditionCase {
    const char* name;
    AppearInOverworldCondition condition;
    std::optional<int> highestTier;
    bool met;
};

// All listed bosses must be defeated, while NONE entries are ignored: SPORE_ZIROVE with NONE is
// met, SPORE_ZIROVE with HIVE_ZIROVE is not, since the latter is saved as 0.
TEST_F(OverworldEventsTest, AppearanceConditionsNarrowInOrder)
{
    using C = AppearInOverworldCondition;
    SaveManager::SetInt("SPORE_ZIROVE_DEFEATED", 1);
    SaveManager::SetInt("HIVE_ZIROVE_DEFEATED", 0);
    const ConditionCase cases[] = {
        {"nothing asked", C{}, std::nullopt, true},
        {"only NONE bosses", Bosses({C::BOSS::NONE}), 1, true},
        {"tier two at tier one", Tier(C::TIER::TWO), 1, false},
        {"tier two at tier two", Tier(C::TIER::TWO), 2, true},
        {"a tier without a stage controller", Tier(C::TIER::ONE), std::nullopt, false},
        {"a defeated boss", Bosses({C::BOSS::SPORE_ZIROVE, C::BOSS::NONE}), 1, true},
        {"one boss not defeated", Bosses({C::BOSS::SPORE_ZIROVE, C::BOSS::HIVE_ZIROVE}), 1, false},
        {"tower not fallen", Flags(true, false, false), 1, false},
        {"companion not unlocked", Flags(false, true, false), 1, false},
        {"companion free without a hub controller", Flags(false, false, true), 1, true},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.condition.IsConditionMet(c.highestTier, nullptr), c.met);
    }
    // The same demand failed in the table above; only this key has changed.
    SaveManager::SetInt(OverworldEvents::HAS_TOD_FALLEN, 1);
    EXPECT_TRUE(Flags(true, false, false).IsConditionMet(1, nullptr));

    // Busy by the well: not free.
    Overworld& overworld = MakeOverworld();
    SaveManager::SetInt(OverworldEvents::kHasUnlockedRavadaVuzaziKey, 1);
    SaveManager::SetInt(OverworldEvents::PROMPTED_CAMPFIRE, 1);
    const C free = Flags(false, true, true);
    // Unlocked, with no missed step and no random seat, the companion is free. Setting the seat
    // below turns just that last part.
    EXPECT_TRUE(free.IsConditionMet(1, &overworld));
    overworld.m_RavadaVuzaziShouldSitByWellWithRandomDialogue = true;
    EXPECT_FALSE(free.IsConditionMet(1, &overworld));
}

} // namespace
