/*
 * Checks what a coffer ride shows to the rest of the game: recoloured sprites, a camera limit and
 * an unlocked feat. Each test puts the hero in a coffer through Ride, steps the world and reads
 * the result from the coffer, the player or the recorded feats. The constructor installs the
 * templates and links that SpawnCoffer relies on, and the destructor clears those that point into
 * the fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {

// The coffer as others see it: the hero's colours as he climbs in, the camera's ceiling while it
// bounces, and the long fall of the DEAD_TO_US feat.
class CofferLooksTest : public itemstest::ItemsTest {
protected:
    CofferLooksTest()
    {
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        HeroRelicLink::Install(&relics);
        StageFlowLinks::LevelHooks().unlockFeat = [this](const std::string& feat) { feats.push_back(feat); };
        // Gives the one feat a target of 3 tiles and every other feat none. The distances in the
        // falling test follow from this number.
        StageFlowLinks::LevelHooks().featTarget = [](const std::string& feat) -> std::optional<int> {
            if (feat == CofferRelic::kDeadToUsFeat) return 3;
            return std::nullopt;
        };
    }
    ~CofferLooksTest() override
    {
        HeroRelicLink::Install(nullptr);
        StageFlowLinks::LevelHooks().unlockFeat = nullptr;
        StageFlowLinks::LevelHooks().featTarget = nullptr;
    }
    // Uses EXPECT because a fatal gtest assertion cannot be used in a function that returns a
    // value.
    CofferRelic& Ride(Player& p)
    {
        EXPECT_TRUE(p.SpawnCoffer());
        engine::SceneObject* object = p.m_Coffer.Get();
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<CofferRelic>();
    }
    GearHeroRelics relics;
    std::vector<std::string> feats;
};

TEST_F(CofferLooksTest, TheHeroClimbsInInHisArmoursColoursAndThenShowsHisOwn)
{
    Inventory& inv = MakeInventory();
    const UpgradeItem* coat = inv.GetItemByID("ARMOUR_CONJURERS_COAT");
    ASSERT_NE(coat, nullptr);
    // The armour is set before the hero is made and climbs in, because the coffer shows the
    // colours that belong to the current armour.
    inv.SetCurrentArmourWithoutWearing(coat);
    Player& p = MakeHero({0.0f, 40.0f});
    StepFixed(2);
    CofferRelic& coffer = Ride(p);
    ASSERT_NE(coffer.m_RecolourDelvar, nullptr);
    RecolourSprite* look = coffer.m_RecolourDelvar->recolourSprite.Get();
    ASSERT_NE(look, nullptr);
    const int32_t coatSet = RecolourDelvar::SetForArmour(coat);
    // A set of -1 means no recolouring, so a coat without a set of its own would make the later
    // change back to -1 meaningless.
    ASSERT_NE(coatSet, -1);
    EXPECT_EQ(look->CurrentSubstitutionSet(), coatSet) << "while the coffer appears";
    int steps = 0;
    while (look->CurrentSubstitutionSet() == coatSet && steps < 200) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(look->CurrentSubstitutionSet(), -1) << "his own colours once it has appeared";
    // More than one step is required, so that colours dropped at the very first step would not
    // pass as shown.
    EXPECT_GT(steps, 1);
}

TEST_F(CofferLooksTest, WhileItBouncesTheCameraMayNotRiseAboveItsCeiling)
{
    Player& p = MakeHero({0.0f, 40.0f});
    StepFixed(2);
    CofferRelic& coffer = Ride(p);
    EXPECT_TRUE(p.IsInsideCoffer()) << "the coffer is an additive state, not a unique one";
    StepFixed(CofferRelic::kBounceGuardSteps);
    EXPECT_EQ(p.CofferMaxCameraY(), std::nullopt) << "hopping leaves the camera free";
    engine::SceneObject& hazard = world.CreateObject("coffer looks test hazard");
    hazard.SetPosition(engine::Vec3{-40.0f, 40.0f, 0.0f});
    // A value picked by the test and written straight to the coffer, so the limit the player
    // reports can be traced to this field.
    coffer.CameraHighestPoint = -12.0f;
    coffer.StartBounce(&hazard, false);
    ASSERT_TRUE(coffer.IsBouncing());
    // The camera flag is read after a bouncing step has run, not straight after StartBounce.
    StepFixed();
    ASSERT_TRUE(coffer.CameraCannotMoveup);
    ASSERT_TRUE(p.CofferMaxCameraY().has_value());
    EXPECT_FLOAT_EQ(*p.CofferMaxCameraY(), coffer.CameraHighestPoint);
    coffer.EndBounce();
    StepFixed();
    EXPECT_EQ(p.CofferMaxCameraY(), std::nullopt);
}

TEST_F(CofferLooksTest, FallingTheFeatsTilesBelowWhereHeGotInUnlocksDeadToUsOnce)
{
    // The hero starts high up so that there is open space to fall through below him.
    Player& p = MakeHero({0.0f, 400.0f});
    StepFixed(2);
    CofferRelic& coffer = Ride(p);
    const float start = coffer.GetObject().Position().y;
    // Three tiles of the feat's target: 48 units.
    coffer.Body()->SetPosition({0.0f, start - 47.0f});
    // With its speed at zero the coffer hardly moves during the next step, so a drop of 47 stays
    // short of 48 units.
    coffer.Body()->SetVelocity({0.0f, 0.0f});
    StepFixed();
    EXPECT_TRUE(feats.empty());
    coffer.Body()->SetPosition({0.0f, start - 60.0f});
    // Drops of 60 and then 70 are both past the 48, yet the list must hold a single entry: the
    // feat is unlocked once per ride, not at each step beyond the target.
    StepFixed();
    coffer.Body()->SetPosition({0.0f, start - 70.0f});
    StepFixed();
    EXPECT_EQ(feats, std::vector<std::string>{"DEAD_TO_US"});
}

} // namespace
