/*
 * Checks how a nest draws its kind from a weighted table, registers itself with the stage, notices
 * that its room is found, shakes when hit and takes in an egg. Most tests build a small table and
 * an empty level, then either call DrawKind, OnPlayerHit or OnContact directly or let frames run.
 * The level's m_NestTypes carries the kinds already drawn from one nest to the next, while the
 * inventory decides which entries are unlocked. Tests that listen to the run statistics replace
 * global links and reset them at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "gear/Nest.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"

namespace {

using NestKind = Familiar::FamiliarType;
using NestEntry = Nest::WeightedChanceNests;

class NestTest : public itemstest::ItemsTest {
protected:
    NestTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        Nest::RegisterTemplate();
    }

    Level& MakeNestLevel(const std::string& name = "level")
    {
        engine::SceneObject& object = world.CreateObject(name);
        return object.AddComponent<Level>();
    }

    // A nest under the level with its table, woken (the kind is drawn when asked, or on its first step).
    Nest& MakeNest(Level* level, std::vector<NestEntry> kinds, bool forced = false)
    {
        // The object stays inactive until the table and the forced flag are set, because waking
        // already reads them; adding the nest to an active object would wake it with neither in
        // place.
        engine::SceneObject& object = level ? level->GetObject().CreateChild("nest") : world.CreateObject("nest");
        object.SetActive(false);
        Nest& nest = object.AddComponent<Nest>();
        nest.m_WeightedChanceForType = std::move(kinds);
        nest.m_IsForced = forced;
        object.SetActive(true);
        return nest;
    }

    // Equal weights, total 2, nothing locked. The order matters to the tests that read raw draws:
    // index 0 is Grivane, index 1 is Fruddle.
    static std::vector<NestEntry> TwoKinds()
    {
        return {{1, NestKind::Grivane, "nest grivane", std::nullopt}, {1, NestKind::Fruddle, "nest fruddle", std::nullopt}};
    }

    // Runs n frames, each exactly one fixed step long.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    Inventory* inv = nullptr;
};

TEST_F(NestTest, ARequiredItemGatesItsKindUntilOwned)
{
    // With the item owned, Fairy has 1000 of the 1001 total weight, so more than 15 of 20 draws is
    // practically certain. Without it the entry must not appear even once, whatever its weight.
    const std::vector<NestEntry> kinds = {{1, NestKind::Grivane, "nest grivane", std::nullopt},
                                          {1000, NestKind::Fairy, "nest fairy", std::string("PET_ROCK")}};
    inv->RemovePermItem(*inv->GetItemByID("PET_ROCK"));
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        if (owned) inv->AddPermItem(*inv->GetItemByID("PET_ROCK"), false, false);
        int fairies = 0;
        for (int i = 0; i < 20; ++i) {
            // A fresh level for each nest keeps m_NestTypes empty, so the preference for lacking
            // kinds doesn't disturb the weighted result.
            Nest& nest = MakeNest(&MakeNestLevel(), kinds);
            nest.DrawKind();
            if (nest.m_Type == NestKind::Fairy) ++fairies;
        }
        if (owned) EXPECT_GT(fairies, 15);
        else EXPECT_EQ(fairies, 0);
    }
}

TEST_F(NestTest, LaterNestsOfALevelPreferTheKindsItLacks)
{
    Level& level = MakeNestLevel();
    engine::RandomDrawRecorder draws;
    // First: one weighted draw over the total weight.
    Nest& first = MakeNest(&level, TwoKinds());
    first.DrawKind();
    ASSERT_EQ(draws.Count(), 1);
    // The upper bound of the draw is the sum of the weights, 1 + 1.
    EXPECT_EQ(draws.Draws()[0].b, 2.0);
    ASSERT_EQ(level.m_NestTypes.size(), 1u);

    // Second: the weighted draw, then uniform redraws until it differs from the first.
    for (int i = 0; i < 10; ++i) {
        Level& two = MakeNestLevel("two");
        // Stands in for an earlier nest that drew Grivane.
        two.m_NestTypes = {static_cast<int32_t>(NestKind::Grivane)};
        draws.Clear();
        Nest& second = MakeNest(&two, TwoKinds());
        second.DrawKind();
        EXPECT_EQ(second.m_Type, NestKind::Fruddle);
        // At least one uniform draw follows the weighted one, even when that already gave Fruddle.
        ASSERT_GE(draws.Count(), 2);
        // Draw 0 is the weighted one, so checking starts at 1. If the uniform draws gave 0, 0, 1,
        // the first two hit Grivane again and the last settled on Fruddle.
        for (int d = 1; d < draws.Count(); ++d) EXPECT_EQ(draws.Draws()[d].b, 2.0) << "uniform over the unlocked kinds";
        // Every redraw but the last found the kind the level had.
        for (int d = 1; d + 1 < draws.Count(); ++d) EXPECT_EQ(draws.Draws()[d].result, 0.0);
        EXPECT_EQ(two.m_NestTypes.size(), 2u);
    }

    // Third, with as many nests as kinds: the weighted draw and a single uniform draw, either kind.
    Level& three = MakeNestLevel("three");
    three.m_NestTypes = {static_cast<int32_t>(NestKind::Grivane), static_cast<int32_t>(NestKind::Fruddle)};
    draws.Clear();
    Nest& third = MakeNest(&three, TwoKinds());
    third.DrawKind();
    EXPECT_EQ(draws.Count(), 2);
    // The uniform result is a table index, and for these two kinds the enum values 0 and 1 match
    // the table order, so the two can be compared.
    EXPECT_EQ(static_cast<int>(third.m_Type), draws.Draws()[1].result == 0.0 ? 0 : 1);
}

TEST_F(NestTest, TheDrawnKindIsShownByEveryAnimator)
{
    Level& level = MakeNestLevel();
    engine::SceneObject& nestObject = engine::Templates::Instantiate(Nest::kTemplateName, {}, &level.GetObject());
    Nest& nest = *nestObject.GetComponent<Nest>();
    Steps(1);
    ASSERT_NE(nest.m_Type, NestKind::None);
    ASSERT_FALSE(nest.m_Anim.empty());
    const std::string shown = nest.m_Anim[0]->GetCurrentAnimation();
    bool matches = false;
    // Kind and animation name have to agree within the same entry; matching them in different
    // entries would not count.
    for (const NestEntry& e : nest.m_WeightedChanceForType) matches |= e.m_Type == nest.m_Type && e.m_AnimationName == shown;
    EXPECT_TRUE(matches) << shown;
}

TEST_F(NestTest, ATableThatCannotBeDrawnTakesItsFirstKindAndSaysSo)
{
    struct Case {
        const char* name;
        std::vector<NestEntry> kinds;
        NestKind expected;
    };
    // Glubb leads the second table so that taking the first entry can be told apart from falling
    // back to Grivane, whose enum value is 0.
    const std::vector<Case> cases = {
        {"nothing unlocked", {{1, NestKind::Fairy, "nest fairy", std::string("PET_ROCK")}, {1, NestKind::Glubb, "nest glubb", std::string("PET_ROCK")}}, NestKind::Fairy},
        {"total weight 0", {{0, NestKind::Glubb, "nest glubb", std::nullopt}, {0, NestKind::Grivane, "nest grivane", std::nullopt}}, NestKind::Glubb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inv->RemovePermItem(*inv->GetItemByID("PET_ROCK"));
        EXPECT_FALSE(Nest::CheckKinds(c.kinds).empty()) << "reported when the template is checked";
        // Capturing starts after CheckKinds, so the error found below comes from the nest itself.
        engine::LogCapture log;
        Nest& nest = MakeNest(&MakeNestLevel(), c.kinds);
        EXPECT_NO_THROW(nest.DrawKind());
        EXPECT_EQ(nest.m_Type, c.expected);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the first kind is taken"));
    }
    EXPECT_TRUE(Nest::CheckKinds(Nest::DefaultKinds()).empty());
    EXPECT_TRUE(Nest::CheckKinds(TwoKinds()).empty());
}

TEST_F(NestTest, WakingCountsTheNestAndJoinsTheEggMatchesUnlessForcedOrOwed)
{
    int totalNests = 0;
    GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
    GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) {
        if (id == GeneratorLinks::DataCollectId::TOTAL_NESTS) totalNests += value;
    };
    // One nest is still owed: the first to wake uses that up and stays out of the matches, the
    // second joins them, and the forced third doesn't. All three count towards the total.
    stage->NumberOfNestsLeftToForce = 1;
    MakeNest(&MakeNestLevel(), TwoKinds());
    EXPECT_EQ(stage->NumberOfNestsLeftToForce, 0);
    EXPECT_TRUE(stage->EggNestMatches.empty());
    Nest& matched = MakeNest(&MakeNestLevel(), TwoKinds());
    ASSERT_EQ(stage->EggNestMatches.size(), 1u);
    EXPECT_EQ(stage->EggNestMatches[0].objectToMatch.Get(), &matched.GetObject());
    MakeNest(&MakeNestLevel(), TwoKinds(), true);
    EXPECT_EQ(stage->EggNestMatches.size(), 1u);
    EXPECT_EQ(totalNests, 3);
    // The callback holds totalNests by reference, so it must be unhooked before that local ends.
    GeneratorLinks::Reset();
}

TEST_F(NestTest, TheRoomIsFoundOnceAndANestOutsideALevelIsNeverFound)
{
    int found = 0;
    GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
    GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, int value) {
        if (id == GeneratorLinks::DataCollectId::NESTS_FOUND) found += value;
    };
    Level& level = MakeNestLevel();
    Nest& nest = MakeNest(&level, TwoKinds());
    Steps(2);
    EXPECT_FALSE(nest.m_RoomHasBeenFound);
    // Only now is the nest's level the current one; the two steps before must not have found it,
    // and the three after must report it once.
    stage->m_CurrentLevel = &level;
    Steps(3);
    EXPECT_TRUE(nest.m_RoomHasBeenFound);
    EXPECT_EQ(found, 1);

    engine::LogCapture log;
    Nest& loose = MakeNest(nullptr, TwoKinds());
    Steps(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "not inside a level"));
    EXPECT_NE(loose.m_Type, NestKind::None) << "the kind is still drawn";
    EXPECT_FALSE(loose.m_RoomHasBeenFound);
    EXPECT_EQ(found, 1);
    stage->m_CurrentLevel = nullptr;
    GeneratorLinks::Reset();
}

TEST_F(NestTest, AShovelHitShakesItAndABopDoesNot)
{
    Player& hero = MakeHero();
    engine::SceneObject& nestObject = engine::Templates::Instantiate(Nest::kTemplateName, {0.0f, -200.0f, 0.0f});
    Nest& nest = *nestObject.GetComponent<Nest>();
    ASSERT_NE(nest.m_Shake, nullptr);
    Steps(1);
    struct Case {
        const char* name;
        Player* player;
        bool bopped;
        bool shakes;
    };
    // The shovel hit comes last because its shake is left running for the checks after the loop;
    // the earlier cases need a nest at rest.
    for (const Case& c : {Case{"bop", &hero, true, false}, Case{"no hero", nullptr, false, false}, Case{"shovel", &hero, false, true}}) {
        SCOPED_TRACE(c.name);
        Destructible::HitData hit;
        hit.player = c.player;
        hit.bopped = c.bopped;
        nest.OnPlayerHit(hit);
        EXPECT_EQ(nest.m_Shake->IsShaking(), c.shakes);
        EXPECT_EQ(nest.m_ShouldResetShake, c.shakes);
    }
    // Taken while the nest still shakes, so it is the shake's stored start and not the displaced
    // position.
    const engine::Vec3 rest = nest.m_Shake->StartPos();
    Steps(200);
    EXPECT_FALSE(nest.m_Shake->IsShaking());
    EXPECT_FALSE(nest.m_ShouldResetShake) << "reset once the shake died out";
    EXPECT_EQ(nest.m_Shake->GetObject().LocalPosition(), rest);
}

TEST_F(NestTest, TouchingSendsTheFirstEggOnlyWhenFreeAndByTheHeroOrCoffer)
{
    Level& level = MakeNestLevel();
    Nest& nest = MakeNest(&level, TwoKinds());
    nest.GetObject().SetPosition(engine::Vec3{40.0f, 0.0f, 0.0f});
    engine::SceneObject& heroBody = world.CreateObject("hero body");
    heroBody.SetTag(std::string(StageController::PLAYER));
    engine::SceneObject& coffer = world.CreateObject("coffer");
    coffer.SetTag(std::string(StageController::COFFER));
    engine::SceneObject& other = world.CreateObject("other");
    other.SetTag("enemy");

    // The hero's tag alone isn't enough: with no egg following, the nest stays free.
    nest.OnContact(heroBody);
    EXPECT_FALSE(nest.m_IsOccupied) << "no egg in the chain: nothing";

    // The key is picked up before the eggs, so the nest has to pass over it to reach the first
    // egg.
    ItemFollow& key = *Inventory::SpawnKey("key_metal", {}, false)->GetComponent<ItemFollow>();
    ASSERT_TRUE(key.PickUp(false, false));
    ItemFollow& egg = *Inventory::SpawnEgg("egg", {})->GetComponent<ItemFollow>();
    ASSERT_TRUE(egg.PickUp(false, false));
    ItemFollow& egg2 = *Inventory::SpawnEgg("egg", {})->GetComponent<ItemFollow>();
    // The second egg may be refused, which is why the last check depends on this result.
    const bool secondInChain = egg2.PickUp(false, false);

    // The chain decides which egg is first; the test doesn't assume it is the one picked up
    // earlier.
    ItemFollow* first = inv->FindFirstEgg();
    ASSERT_NE(first, nullptr);
    ItemFollow* next = first == &egg ? &egg2 : &egg;
    nest.OnContact(other);
    EXPECT_FALSE(nest.m_IsOccupied) << "only the hero or his coffer";
    // The nest counts as occupied within this same call, as soon as the egg is sent and before any
    // frame runs.
    nest.OnContact(coffer);
    EXPECT_TRUE(nest.m_IsOccupied);
    EXPECT_EQ(first->TargetNest(), &nest);
    EXPECT_EQ(key.TargetNest(), nullptr) << "keys stay";

    if (secondInChain) {
        nest.OnContact(heroBody);
        EXPECT_EQ(next->TargetNest(), nullptr) << "an occupied nest ignores further eggs";
    }
}

} // namespace
