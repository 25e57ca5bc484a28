/*
 * Checks how found blueprints are recorded, thanked for and delivered. The state lives in saved
 * integers, one key per blueprint: 0 is not found, 1 is found and 2 is thanked for. Tests write or
 * clear these keys to build a situation, then ask BlueprintManager, whose choice of which
 * blueprint to mark also depends on the static stage number and theme. The flying blueprint is
 * made from its template and stepped, either until it is collected or to inspect the random
 * numbers it draws.
 */
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/Level.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "save/SaveManager.hpp"

using itemstest::ItemsTest;

namespace {

using BPState = BlueprintManager::STATE;

class BlueprintTest : public ItemsTest {
protected:
    // Tests create the flying blueprint by template name, so the template has to be registered
    // before they run.
    BlueprintTest() { BlueprintAutoCollect::RegisterTemplate(); }
    // A key that was never saved reads as 0, the same as a blueprint not found.
    static int KeyOf(BPState s) { return SaveManager::GetInt(BlueprintManager::Key(s), 0); }
};

TEST_F(BlueprintTest, ABlueprintFoundCountsForItsPlace)
{
    struct Case {
        int stage;
        ThemeId theme;
        bool armourerRescued;
        BPState expected;
    };
    // The first two rows differ only in stage, which shows that stage 0 overrides the mushroom
    // theme. The two smelt works rows differ only in the rescue: until it is done, the find counts
    // as the armourer's. The last row's theme shares the water blueprint.
    const Case cases[] = {
        {0, ThemeId::MUSHROOM, true, BPState::FIND_BLACK_ZIROVE},
        {1, ThemeId::MUSHROOM, true, BPState::FIND_MUSHROOM},
        {1, ThemeId::SMELT_WORKS, false, BPState::RESCUE_ARMOURER},
        {1, ThemeId::SMELT_WORKS, true, BPState::FIND_SMELT},
        {2, ThemeId::WATER, true, BPState::FIND_WATER},
        {1, ThemeId::HIVE, true, BPState::FIND_HIVE},
        {3, ThemeId::MAGIC_LANDFILL, true, BPState::FIND_ML},
        {1, ThemeId::DK_CASTLE, true, BPState::FIND_DK},
        {1, ThemeId::CHRYSTAL_CORE, true, BPState::FIND_WATER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(BlueprintManager::StateName(c.expected)) + " stage " + std::to_string(c.stage));
        // Clears the states by number so nothing carries over from the previous row. A state added
        // past 8 needs this bound raised, here and in the count below.
        for (int s = 0; s <= 8; ++s) SaveManager::SetInt(BlueprintManager::Key(static_cast<BPState>(s)), 0);
        if (c.armourerRescued) SaveManager::SetInt(BlueprintManager::Key(BPState::RESCUE_ARMOURER), 1);
        StageController::Stage = c.stage;
        StageController::Theme = c.theme;
        BlueprintManager::SetBlueprintFound();
        EXPECT_EQ(KeyOf(c.expected), 1);
        int found = 0;
        for (int s = 0; s <= 8; ++s) found += KeyOf(static_cast<BPState>(s)) > 0;
        // A rescued row holds the armourer's key plus the new one, so 2; the unrescued row holds
        // only his, so 1. Marking an extra blueprint would raise the count.
        EXPECT_EQ(found, c.armourerRescued && c.expected != BPState::RESCUE_ARMOURER ? 2 : 1);
    }
}

TEST_F(BlueprintTest, WhichBlueprintsAreStillInTheGame)
{
    // Each check in this test builds on the saves left by the lines above it, so their order
    // matters.
    EXPECT_TRUE(BlueprintManager::IsBlueprinInGame(BPState::RESCUE_ARMOURER));
    EXPECT_FALSE(BlueprintManager::IsBlueprinInGame(BPState::FIND_WATER)) << "the armourer first";
    BlueprintManager::SetBlueprintFound(BPState::RESCUE_ARMOURER);
    EXPECT_FALSE(BlueprintManager::IsBlueprinInGame(BPState::RESCUE_ARMOURER));
    EXPECT_TRUE(BlueprintManager::IsBlueprinInGame(BPState::FIND_WATER));
    EXPECT_FALSE(BlueprintManager::IsBlueprinInGame(BPState::FIND_BLACK_ZIROVE));
    // Of the values tried, only 1 brings this blueprint into the game; unset and 2 both keep it
    // out.
    SaveManager::SetInt(BlueprintManager::kZirovemareAllComplete, 2);
    EXPECT_FALSE(BlueprintManager::IsBlueprinInGame(BPState::FIND_BLACK_ZIROVE));
    SaveManager::SetInt(BlueprintManager::kZirovemareAllComplete, 1);
    EXPECT_TRUE(BlueprintManager::IsBlueprinInGame(BPState::FIND_BLACK_ZIROVE));
    BlueprintManager::SetBlueprintFound(BPState::FIND_BLACK_ZIROVE);
    EXPECT_FALSE(BlueprintManager::IsBlueprinInGame(BPState::FIND_BLACK_ZIROVE));

    // The first two count as unlocked with just the armourer's and the black zirove blueprints
    // found; the chance suit does not.
    EXPECT_TRUE(BlueprintManager::IsArmourUnlocked("ARMOUR_STALWART_PLATE"));
    EXPECT_TRUE(BlueprintManager::IsArmourUnlocked("ARMOUR_RANDOM"));
    EXPECT_FALSE(BlueprintManager::IsArmourUnlocked("ARMOUR_CHANCE_SUIT"));
    // A name that is no state is never in the game.
    EXPECT_FALSE(BlueprintManager::StateFromName("FIND_NOWHERE").has_value());
}

TEST_F(BlueprintTest, TheArmourerThanksForFoundBlueprintsOnce)
{
    for (BPState s : {BPState::RESCUE_ARMOURER, BPState::FIND_HIVE, BPState::FIND_WATER, BPState::FIND_DK}) {
        BlueprintManager::SetBlueprintFound(s);
    }
    BlueprintManager::ThankedBlueprint(BPState::FIND_DK);
    // Hive was found before water, yet water is listed first, so the list does not follow the
    // order of finding. The one thanked for singly above has dropped out.
    EXPECT_EQ(BlueprintManager::GetBlueprintThankYouList(), (std::vector<BPState>{BPState::FIND_WATER, BPState::FIND_HIVE}));
    // A visit thanks for everything still listed, raising those keys from 1 to 2, which is what
    // empties the list.
    BlueprintManager::VisitedArmourer();
    EXPECT_TRUE(BlueprintManager::GetBlueprintThankYouList().empty());
    EXPECT_EQ(KeyOf(BPState::FIND_HIVE), 2);
    EXPECT_EQ(KeyOf(BPState::RESCUE_ARMOURER), 1) << "the armourer's own blueprint is never thanked for";
}

TEST_F(BlueprintTest, TheArmourersLineForABlueprintItem)
{
    // An id without a line of its own gives -1, as does the bare prefix, so the result cannot be
    // used as an index unchecked.
    const std::pair<const char*, int> cases[] = {
        {"BLUEPRINT_REGIMENTED_ARMOUR", 0}, {"BLUEPRINT_CHANCE_SUIT", 1}, {"BLUEPRINT_GILDED_MAIL", 4},
        {"BLUEPRINT_BLACK_ZIROVE", 6},      {"BLUEPRINT_ORNATE_PLATE", -1}, {"BLUEPRINT", -1},
    };
    for (const auto& [id, index] : cases) EXPECT_EQ(BlueprintManager::GetRireruzDialogueIndex(id), index) << id;
}

TEST_F(BlueprintTest, AFlyingBlueprintIsCaughtNearTheHeroOrAtItsLastStep)
{
    StageController::Stage = 1;
    StageController::Theme = ThemeId::SMELT_WORKS;
    Player& hero = MakeHero({0.0f, 0.0f});
    // Taken out of the simulation, the hero stays at the origin and the distances below hold for
    // the whole flight.
    hero.GetObject().GetComponent<engine::Rigidbody>()->SetSimulated(false);
    struct Case {
        const char* name;
        engine::Vec3 start;
        int minSteps;
        int maxSteps;
    };
    // Even 4 units away nothing is caught before step 81, so being near is not enough until homing
    // starts. From 5000 units the hero is not reached in time, and step 160 ends the flight.
    const Case cases[] = {
        {"beside the hero: caught soon after it homes", {4.0f, 0.0f, 0.0f}, 81, 88},
        {"far away: caught at its last step", {5000.0f, 0.0f, 0.0f}, 160, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s <= 8; ++s) SaveManager::SetInt(BlueprintManager::Key(static_cast<BPState>(s)), 0);
        BlueprintAutoCollect& blueprint =
            *engine::Templates::Instantiate(BlueprintAutoCollect::kTemplateName, c.start).GetComponent<BlueprintAutoCollect>();
        blueprint.m_PinnedToCamera = false;
        // A caught blueprint goes at the end of its frame: asked only while it lives.
        const engine::Handle<BlueprintAutoCollect> flying(&blueprint);
        int steps = 0;
        // The handle is tested first because the object may already be gone. The cap of 300 ends a
        // flight that is never caught, which then fails the upper bound.
        while (flying.Get() && !flying.Get()->Collected() && steps < 300) {
            StepFixed();
            ++steps;
        }
        EXPECT_GE(steps, c.minSteps);
        EXPECT_LE(steps, c.maxSteps);
        // Marked once: before the armourer is rescued only his blueprint counts.
        EXPECT_EQ(KeyOf(BPState::RESCUE_ARMOURER), 1);
        EXPECT_EQ(KeyOf(BPState::FIND_SMELT), 0);
        StepFixed();
    }
}

} // namespace

namespace {

TEST_F(BlueprintTest, TheFlyingBlueprintsParticleDrawsChanceVariantThenOffset)
{
    BlueprintAutoCollect& blueprint =
        *engine::Templates::Instantiate(BlueprintAutoCollect::kTemplateName, {0.0f, 0.0f, 0.0f}).GetComponent<BlueprintAutoCollect>();
    (void)blueprint;
    const int steps = 24;
    // Recording starts after the blueprint is made, so the first record belongs to step 1.
    engine::RandomDrawRecorder draws;
    StepFixed(steps);
    // Each step one chance in 15; a particle (won chance or every 12th step) then draws its variant
    // and its horizontal offset.
    const std::vector<engine::DrawRecord>& d = draws.Draws();
    size_t i = 0;
    int particles = 0;
    for (int t = 1; t <= steps; ++t) {
        SCOPED_TRACE(t);
        ASSERT_LT(i, d.size());
        EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(d[i].a, 0.0);
        EXPECT_EQ(d[i].b, 15.0);
        // The result is read from the record, so no fixed seed is needed. A draw of 7 at step 5
        // uses one record and makes no particle; the same draw at step 12 makes one and uses three
        // records.
        const bool particle = d[i].result == 0.0 || t % 12 == 0;
        ++i;
        if (!particle) continue;
        ASSERT_LT(i + 1, d.size());
        EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_INT) << "the variant";
        EXPECT_EQ(d[i].a, 0.0);
        EXPECT_EQ(d[i + 1].kind, engine::DrawKind::RANGE_FLOAT) << "the offset";
        EXPECT_EQ(d[i + 1].a, -10.0);
        EXPECT_EQ(d[i + 1].b, 10.0);
        i += 2;
        ++particles;
    }
    // Every record must be accounted for, so one extra draw anywhere fails the test.
    EXPECT_EQ(i, d.size());
    EXPECT_GE(particles, 2) << "steps 12 and 24";
}

} // namespace
