/*
 * Checks how familiars find things to follow, attack or collect. Objects enter the searches by
 * different routes: dirt piles and money bags through registries of enabled objects, enemies
 * through the stage's list and the levels, and pickups through a physics query around the
 * familiar. The enemy tests build up from whether one enemy may be chosen, through its aim point,
 * the levels searched and the attack box, to the choice of the closest. The stage's current level
 * and the static theme steer these results, so tests set them before querying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "items/money/MoneyBag.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/DirtPile.hpp"

namespace {

using FamiliarTargetsType = Familiar::FamiliarType;

// The familiars here are built directly, without a hero or a manager, so they have just the type,
// the place and the range that a test gives them.
class FamiliarTargetsTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // Theme is static and would carry over into the next test, so its value is taken when the
    // fixture is built and put back by the destructor.
    StageController::THEME_ID savedTheme = StageController::Theme;

    ~FamiliarTargetsTest() override { StageController::Theme = savedTheme; }

    // A level 10 x 10 editor tiles with its front grid; below links its grid under this one.
    Level& MakeLevel(const std::string& name, engine::Vec3 at, Level* above = nullptr)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        Level& level = object.AddComponent<Level>();
        level.m_Width = 10;
        level.m_Height = 10;
        level.m_TileGrid = &object.AddComponent<TileGrid>();
        level.m_TileGrid->SetLevel(&level);
        // The search finds the lower level through this link between the grids. The positions
        // alone do not connect two levels.
        if (above) above->m_TileGrid->m_NextVerticalGrid = level.m_TileGrid;
        return level;
    }

    // With a null level the enemy is still entered in the stage's list but belongs to no level,
    // which is how the "loose" enemy further down is made.
    Enemy& MakeEnemy(const std::string& name, engine::Vec3 at, Level* level, float health = 3.0f)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.m_Health = health;
        enemy.m_Level = level;
        stage.AddEnemyToList(enemy);
        return enemy;
    }

    FlyingFamiliar& MakeFamiliar(FamiliarTargetsType type, engine::Vec3 at)
    {
        engine::SceneObject& object = world.CreateObject("familiar");
        object.SetPosition(at);
        FlyingFamiliar& familiar = object.AddComponent<FlyingFamiliar>();
        familiar.m_Type = type;
        return familiar;
    }

    // Without a Collectible the object still has a trigger on the given layer, so the physics
    // query can return it although it is no valid result.
    engine::SceneObject& MakePickup(const std::string& name, engine::Vec3 at, const char* layer, bool withCollectible)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        object.SetLayer(engine::Layers::NameToLayer(layer));
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetSize({4.0f, 4.0f});
        box.SetTrigger(true);
        if (withCollectible) object.AddComponent<Collectible>();
        return object;
    }
};

} // namespace

// The registries hold only what is enabled now, and a query of an empty one is empty.
TEST_F(FamiliarTargetsTest, RegistriesHoldWhatIsEnabled)
{
    EXPECT_TRUE(FlyingFamiliar::GetDirtPilesInStage().empty());
    EXPECT_TRUE(FlyingFamiliar::GetMoneyBagsInStage().empty());
    EXPECT_TRUE(FlyingFamiliar::GetSkullsInStage().empty());
    EXPECT_TRUE(FlyingFamiliar::GetAmiiboSeatsInStage().empty());

    DirtPile& pile = world.CreateObject("pile").AddComponent<DirtPile>();
    MoneyBag& bag = world.CreateObject("bag").AddComponent<MoneyBag>();
    // Comparing whole lists checks the content and the count together, so a duplicate or a foreign
    // entry would fail too.
    EXPECT_EQ(FlyingFamiliar::GetDirtPilesInStage(), FamiliarTargets::TargetList{&pile});
    EXPECT_EQ(FlyingFamiliar::GetMoneyBagsInStage(), FamiliarTargets::TargetList{&bag});
    EXPECT_TRUE(FlyingFamiliar::GetSkullsInStage().empty()) << "each registry keeps its own kind";

    // Disabling and enabling the same pile runs it through leaving and joining again, where a
    // missed removal would give a size of 2.
    pile.GetObject().SetActive(false);
    EXPECT_TRUE(FlyingFamiliar::GetDirtPilesInStage().empty()) << "a disabled pile leaves";
    pile.GetObject().SetActive(true);
    EXPECT_EQ(FlyingFamiliar::GetDirtPilesInStage().size(), 1u) << "and comes back once, not twice";

    engine::Destroy(&pile.GetObject());
    engine::Destroy(&bag.GetObject());
    // The registries are read after a step, so the destroyed objects have had the chance to leave
    // them.
    StepFixed();
    EXPECT_TRUE(FlyingFamiliar::GetDirtPilesInStage().empty());
    EXPECT_TRUE(FlyingFamiliar::GetMoneyBagsInStage().empty());
}

// Which enemies may be chosen: alive, shown and active always; for an attack also vulnerable and
// open to familiars.
TEST_F(FamiliarTargetsTest, EnemyTargetability)
{
    struct Case {
        const char* name;
        float health;
        bool hidden, invincible, attackable, active;
        bool follow, attack;
    };
    // Each row after the first changes a single property of the ordinary enemy, so a failure
    // points to one rule. The last two columns are the expected answers of FamiliarCanTarget for
    // false and for true.
    const Case cases[] = {
        {"ordinary", 3.0f, false, false, true, true, true, true},
        {"dead", 0.0f, false, false, true, true, false, false},
        {"hidden", 3.0f, true, false, true, true, false, false},
        {"inactive", 3.0f, false, false, true, false, false, false},
        {"invincible", 3.0f, false, true, true, true, true, false},
        {"closed to familiars", 3.0f, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy& enemy = MakeEnemy(c.name, {}, nullptr, c.health);
        enemy.m_IsHidden = c.hidden;
        enemy.m_Invincible = c.invincible;
        enemy.m_IsAttackableByFamiliars = c.attackable;
        enemy.GetObject().SetActive(c.active);
        EXPECT_EQ(enemy.FamiliarCanTarget(false), c.follow);
        EXPECT_EQ(enemy.FamiliarCanTarget(true), c.attack);
    }
}

// An enemy aims at its rotated centre, or at its override point with no offset.
TEST_F(FamiliarTargetsTest, EnemyAimPoint)
{
    Enemy& enemy = MakeEnemy("aim", {10.0f, 20.0f, 0.0f}, nullptr);
    enemy.m_CenterOffset = {0.0f, 6.0f};
    // A quarter turn counterclockwise takes the offset (0, 6) to (-6, 0), so an offset that
    // ignored the rotation would fail on both axes.
    enemy.GetObject().SetRotation(90.0f);
    const engine::Vec3 offset = enemy.GetOffsetForFamiliar(0, 1);
    EXPECT_NEAR(offset.x, -6.0f, 1e-4f);
    EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
    EXPECT_EQ(enemy.FamiliarGetTransform(), &enemy.GetObject());
    enemy.m_GoingRight = false;
    EXPECT_EQ(enemy.FamiliarGetFacing(), -1);

    engine::SceneObject& point = enemy.GetObject().CreateChild("familiar point");
    // The centre offset is still (0, 6) here, so the zero offset expected below shows that the
    // override point replaces it and is not added to it.
    enemy.m_OverrideFamiliarTransform = &point;
    EXPECT_EQ(enemy.FamiliarGetTransform(), &point);
    EXPECT_EQ(enemy.GetOffsetForFamiliar(0, 1), (engine::Vec3{}));
}

// The search covers the current level and the one directly below, in that order, and nothing
// deeper; enemies standing in a level without belonging to it count for it.
TEST_F(FamiliarTargetsTest, EnemiesOfTheCurrentLevelThenTheOneBelow)
{
    Level& current = MakeLevel("current", {0.0f, 0.0f, 0.0f});
    Level& below = MakeLevel("below", {0.0f, -160.0f, 0.0f}, &current);
    Level& deeper = MakeLevel("deeper", {0.0f, -320.0f, 0.0f}, &below);
    stage.m_CurrentLevel = &current;
    // This enemy is registered before those of the current level, yet it is expected last. The
    // result therefore follows the order of the levels and not that of the stage's list.
    Enemy& under = MakeEnemy("under", {40.0f, -200.0f, 0.0f}, &below);
    Enemy& here = MakeEnemy("here", {40.0f, -60.0f, 0.0f}, &current);
    MakeEnemy("too deep", {40.0f, -400.0f, 0.0f}, &deeper);
    Enemy& loose = MakeEnemy("loose", {50.0f, -50.0f, 0.0f}, nullptr);
    MakeEnemy("dead", {40.0f, -60.0f, 0.0f}, &current, 0.0f);

    // A null filter accepts every candidate. The dead enemy is missing although it shares its
    // place and level with "here", and the one two levels down is missing because the search stops
    // after one link.
    EXPECT_EQ(FlyingFamiliar::GetEnemiesInRange(nullptr, true), (std::vector<Enemy*>{&here, &loose, &under}));
    // The limit of 45 separates "loose" at x = 50 from the other two at x = 40.
    auto right = [](const Enemy& e) { return e.GetObject().Position().x > 45.0f; };
    EXPECT_EQ(FlyingFamiliar::GetEnemiesInRange(right, true), std::vector<Enemy*>{&loose});

    stage.m_CurrentLevel = nullptr;
    EXPECT_TRUE(FlyingFamiliar::GetEnemiesInRange(nullptr, true).empty()) << "no level, no enemies";
}

// The box is measured from the enemy's own position, edges included; the crystal core doubles its height.
TEST_F(FamiliarTargetsTest, AttackBoxAndTheCrystalCore)
{
    Enemy& enemy = MakeEnemy("boxed", {0.0f, 0.0f, 0.0f}, nullptr);
    // With an offset this large, a box measured from the aim point would miss in every case, so
    // the two hits prove that the object's own position is used.
    enemy.m_CenterOffset = {0.0f, 500.0f};
    struct Case {
        engine::Vec3 from;
        bool inside;
    };
    // The arguments 100 and 60 are half extents. A corner exactly on the limit is inside on either
    // side, and half a unit beyond it on one axis is enough to be outside.
    const Case cases[] = {{{100.0f, 60.0f, 0.0f}, true}, {{-100.0f, -60.0f, 0.0f}, true}, {{100.5f, 0.0f, 0.0f}, false},
                          {{0.0f, 60.5f, 0.0f}, false}};
    for (const Case& c : cases) {
        // The sums 160, -160, 100.5 and 60.5 all differ, so the trace number identifies the case.
        SCOPED_TRACE(c.from.x + c.from.y);
        EXPECT_EQ(FlyingFamiliar::IsEnemyInBox(enemy, c.from, 100.0f, 60.0f), c.inside);
    }

    FlyingFamiliar& familiar = MakeFamiliar(FamiliarTargetsType::Grivane, {});
    familiar.m_AttackRange = {80.0f, 40.0f};
    struct Theme {
        StageController::THEME_ID theme;
        engine::Vec2 range;
    };
    const Theme themes[] = {{StageController::THEME_ID::CHRYSTAL_CORE, {80.0f, 80.0f}},
                            {StageController::THEME_ID::MUSHROOM, {80.0f, 40.0f}}};
    // Switching from the crystal core back to another theme also shows that m_AttackRange itself
    // keeps its 40, since a stored doubling would still give 80 in the second pass.
    for (const Theme& t : themes) {
        StageController::Theme = t.theme;
        EXPECT_EQ(familiar.ModifiedAttackRange().x, t.range.x);
        EXPECT_EQ(familiar.ModifiedAttackRange().y, t.range.y);
    }

    // An enemy 70 above is out of the normal box and inside the crystal core's.
    Level& level = MakeLevel("core", {-80.0f, -80.0f, 0.0f});
    stage.m_CurrentLevel = &level;
    enemy.m_Level = &level;
    // The familiar is at the origin, so the height difference of 70 falls between the normal limit
    // of 40 and the doubled one of 80. Only the theme changes between the two queries.
    enemy.GetObject().SetPosition(engine::Vec3{0.0f, 70.0f, 0.0f});
    StageController::Theme = StageController::THEME_ID::MUSHROOM;
    EXPECT_EQ(familiar.GetClosestEnemyForAttack(), nullptr);
    StageController::Theme = StageController::THEME_ID::CHRYSTAL_CORE;
    EXPECT_EQ(familiar.GetClosestEnemyForAttack(), &enemy);
}

// The nearest enemy wins, ties keep the search order; a fairy skips enemies fairies are biting,
// a grivane does not.
TEST_F(FamiliarTargetsTest, ClosestEnemyAndFairyClaims)
{
    Level& level = MakeLevel("room", {-80.0f, -80.0f, 0.0f});
    stage.m_CurrentLevel = &level;
    Enemy& far = MakeEnemy("far", {50.0f, 0.0f, 0.0f}, &level);
    // Both tie enemies are 20 away from the familiars at the origin, and this one is added first,
    // so it has to win.
    Enemy& tieFirst = MakeEnemy("tie first", {-20.0f, 0.0f, 0.0f}, &level);
    MakeEnemy("tie second", {20.0f, 0.0f, 0.0f}, &level);
    // At a distance of 5 this would be the nearest of all, but an invincible enemy cannot be
    // attacked and must never be returned.
    MakeEnemy("out of reach", {5.0f, 0.0f, 0.0f}, &level).m_Invincible = true;

    FlyingFamiliar& grivane = MakeFamiliar(FamiliarTargetsType::Grivane, {});
    FlyingFamiliar& fairy = MakeFamiliar(FamiliarTargetsType::Fairy, {});
    EXPECT_EQ(grivane.GetClosestEnemyForAttack(), &tieFirst);

    stage.AddEnemyBeingAttackedByFairy(&tieFirst);
    EXPECT_EQ(grivane.GetClosestEnemyForAttack(), &tieFirst) << "a grivane ignores fairy claims";
    // The claim is skipped and the other enemy at distance 20 takes over. It is recognised by name
    // because no reference to it was kept.
    EXPECT_NE(fairy.GetClosestEnemyForAttack(), &tieFirst);
    EXPECT_EQ(fairy.GetClosestEnemyForAttack()->GetObject().Name(), "tie second");

    // Claiming each answer in turn moves the fairy on from 20 to 50 and then to nothing. The
    // result is null although the invincible enemy is still unclaimed.
    stage.AddEnemyBeingAttackedByFairy(fairy.GetClosestEnemyForAttack());
    EXPECT_EQ(fairy.GetClosestEnemyForAttack(), &far);
    stage.AddEnemyBeingAttackedByFairy(&far);
    EXPECT_EQ(fairy.GetClosestEnemyForAttack(), nullptr);
}

// Pickups in the 300 x 100 box on the collectible layer, at most ten colliders per query, none kept.
TEST_F(FamiliarTargetsTest, CollectiblesInTheBox)
{
    // Around a familiar at the origin the box reaches 150 to each side and 50 up and down. The 4 x
    // 4 pickups at x = 160 and y = 60 begin at 158 and 58, so they do not even touch it.
    FlyingFamiliar& familiar = MakeFamiliar(FamiliarTargetsType::Grivane, {0.0f, 0.0f, 0.0f});
    MakePickup("outside", {160.0f, 0.0f, 0.0f}, "collectible", true);
    MakePickup("above", {0.0f, 60.0f, 0.0f}, "collectible", true);
    MakePickup("other layer", {0.0f, 0.0f, 0.0f}, "Default", true);
    MakePickup("no pickup", {10.0f, 0.0f, 0.0f}, "collectible", false);
    // The step lets physics take in the new colliders before the query runs. The same is done
    // after each later batch.
    StepFixed();
    EXPECT_TRUE(familiar.GetCollectiblesInRange().empty());

    MakePickup("inside", {140.0f, 40.0f, 0.0f}, "collectible", true);
    StepFixed();
    ASSERT_EQ(familiar.GetCollectiblesInRange().size(), 1u);
    EXPECT_EQ(familiar.GetCollectiblesInRange()[0]->GetObject().Name(), "inside");

    // The gems run from x = -100 to -12 in steps of 8, so all twelve lie inside the box and none
    // overlap.
    for (int i = 0; i < 12; ++i) MakePickup("gem " + std::to_string(i), {-100.0f + 8.0f * i, 0.0f, 0.0f}, "collectible", true);
    StepFixed();
    // Ten colliders seen of the fourteen in the box, and the pickup-less one takes a slot.
    EXPECT_EQ(familiar.GetCollectiblesInRange().size(), 9u);
    EXPECT_EQ(familiar.GetCollectiblesInRange().size(), 9u) << "the buffer is cleared between queries";
}
