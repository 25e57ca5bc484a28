/*
 * Checks the answers the items give to the chasing enemies through ChaserNeighboursLink: removing
 * a held relic, telling whether the castle blueprint can still appear, and spawning it. The
 * fixture installs its own ChaserItemsAnswers object, and the tests call it through the link or
 * let a real drill do so. Blueprints are found as children of the fixture's level, which is
 * therefore also made the stage's current level where the drill is used. Found blueprints and the
 * theme are static state, so the cases set them explicitly and in order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"

using itemstest::ItemsTest;

namespace {

using ChaserItemsAnswersTestState = BlueprintManager::STATE;

// The items' answers installed for the chasing drill; a level 20 x 20 tiles at (0, 320).
class ChaserItemsAnswersTest : public ItemsTest {
protected:
    ChaserItemsAnswers answers;
    engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
    Level& level = levelObject.AddComponent<Level>();

    // The link receives the address of the member answers, so it must be uninstalled before the
    // fixture goes away; the destructor does this and also clears the drill's static inPlay flag.
    ChaserItemsAnswersTest()
    {
        BlueprintAutoCollect::RegisterTemplate();
        level.m_Width = 20;
        level.m_Height = 20;
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        ChaserNeighboursLink::Install(&answers);
    }
    ~ChaserItemsAnswersTest() override
    {
        ChaserNeighboursLink::Install(nullptr);
        PersistentRidur::inPlay = false;
    }
    // Builds a relic around the inventory's own item for the id and picks it up, so the inventory
    // holds it as it would after a real pickup.
    RelicCollectible& Hold(Inventory& inv, std::string_view id)
    {
        RelicCollectible& relic = world.CreateObject(std::string(id)).AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID(id), -1);
        relic.SetMagicPoints(3);
        inv.PickupRelicCollectible(relic, false, false);
        return relic;
    }
    // Skips children already marked as destroyed, so a blueprint that is on its way out is not
    // counted as a new one.
    std::vector<BlueprintAutoCollect*> Blueprints() const
    {
        std::vector<BlueprintAutoCollect*> out;
        for (const auto& child : levelObject.Children()) {
            if (child && !child->IsDestroyed()) {
                if (auto* b = child->GetComponent<BlueprintAutoCollect>()) out.push_back(b);
            }
        }
        return out;
    }
};

} // namespace

// The screwdriver's hit takes the held screwdriver out of the hero's inventory; without an
// inventory the call does nothing.
TEST_F(ChaserItemsAnswersTest, TheScrewdriversHitTakesItOutOfTheInventory)
{
    ChaserNeighboursLink::Current().RemoveHeldRelic("MAGIC_SCREWDRIVER");   // no inventory yet
    Inventory& inv = MakeInventory();
    Hold(inv, "MAGIC_SCREWDRIVER");
    // Makes sure the relic is really held, as otherwise the check after the removal would pass
    // without proving anything.
    ASSERT_TRUE(inv.HasRelicOfID("MAGIC_SCREWDRIVER"));
    ChaserNeighboursLink::Current().RemoveHeldRelic("MAGIC_SCREWDRIVER");
    EXPECT_FALSE(inv.HasRelicOfID("MAGIC_SCREWDRIVER"));
    EXPECT_EQ(inv.CurrentRelic(), nullptr);
}

// The castle blueprint can turn up once the armourer is rescued and until it has been found.
TEST_F(ChaserItemsAnswersTest, TheCastleBlueprintIsInTheGameUntilFound)
{
    struct Case {
        const char* what;
        std::function<void()> found;
        bool inGame;
    };
    // The cases build on each other: the armourer's rescue from the second still holds in the
    // third, where finding the castle blueprint turns the answer back to false.
    const Case cases[] = {
        {"armourer not rescued", [] {}, false},
        {"armourer rescued", [] { BlueprintManager::SetBlueprintFound(ChaserItemsAnswersTestState::RESCUE_ARMOURER); }, true},
        {"castle blueprint found", [] { BlueprintManager::SetBlueprintFound(ChaserItemsAnswersTestState::FIND_DK); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.found();
        EXPECT_EQ(ChaserNeighboursLink::Current().IsCastleBlueprintInGame(), c.inGame);
    }
}

// The real drill in the castle: its sixth bop breaks the guard and the castle blueprint flies
// out under the current level, 16 above the wrist bit's front; where the blueprint is already
// found, or outside the castle, none comes.
TEST_F(ChaserItemsAnswersTest, TheSixthBopInTheCastleDropsTheBlueprint)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    Player& hero = MakeHero({160.0f, 100.0f});
    PersistentRidur::RegisterTemplate();
    stage->m_Camera = &camera;
    stage->m_CurrentLevel = &level;
    stage->m_Player = &hero;
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.GetObject().SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
    level.m_Entrance = std::make_shared<RoomExit>();
    level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
    // Done once for all cases, so that just the theme and the castle blueprint's own state decide
    // whether one drops.
    BlueprintManager::SetBlueprintFound(ChaserItemsAnswersTestState::RESCUE_ARMOURER);
    struct Case {
        const char* what;
        ThemeId theme;
        bool found;
        size_t blueprints;
    };
    const Case cases[] = {
        {"castle, still to find", ThemeId::DK_CASTLE, false, 1},
        {"castle, already found", ThemeId::DK_CASTLE, true, 0},
        {"another theme", ThemeId::HIVE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        // Written straight into the save under the blueprint's key, because a case must also be
        // able to set it back to not found, as the third does after the second.
        SaveManager::SetInt(BlueprintManager::Key(ChaserItemsAnswersTestState::FIND_DK), c.found ? 1 : 0);
        // Clears away the blueprint dropped in the previous case and lets a step pass, so that the
        // count below starts from none.
        for (BlueprintAutoCollect* b : Blueprints()) engine::Destroy(&b->GetObject());
        StepFixed();
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(PersistentChasing::kNormalTemplate), {160.0f, 400.0f, 0.0f});
        PersistentRidur& drill = *object.GetComponent<PersistentRidur>();
        StepFixed();
        Destructible::HitData bop;
        bop.player = &hero;
        bop.bopped = true;
        // The bops come one after another with no step between them, and the blueprint is expected
        // as soon as the last has landed.
        for (int i = 0; i < PersistentRidur::m_MaxWristguardBops; ++i) drill.BounceOnMe(bop);
        const std::vector<BlueprintAutoCollect*> made = Blueprints();
        ASSERT_EQ(made.size(), c.blueprints);
        if (!made.empty()) {
            ASSERT_NE(drill.m_WristBitFront, nullptr);
            const engine::Vec3 front = drill.m_WristBitFront->GetObject().Position();
            EXPECT_NEAR(made[0]->GetObject().Position().x, front.x, 1e-3f);
            EXPECT_NEAR(made[0]->GetObject().Position().y, front.y + 16.0f, 1e-3f);
        }
        engine::Destroy(&object);
        StepFixed();
    }
    // The theme is static, so it is set to an ordinary one again for later tests.
    StageController::Theme = ThemeId::MUSHROOM;
}

// A blueprint template that makes no flying blueprint is logged, naming it, and nothing stays.
TEST_F(ChaserItemsAnswersTest, ABrokenBlueprintTemplateIsLogged)
{
    // Every fixture registers the real template again.
    engine::Templates::Register(std::string(BlueprintAutoCollect::kTemplateName), [](engine::SceneObject&, const engine::Value&) {});
    engine::LogCapture log;
    ChaserNeighboursLink::Current().SpawnCastleBlueprint(level, {10.0f, 20.0f, 0.0f});
    EXPECT_TRUE(log.Contains("Blueprint_autocollect"));
    // A step lets a pending destruction finish before the level's children are looked at.
    StepFixed();
    EXPECT_TRUE(levelObject.Children().empty() || Blueprints().empty());
    BlueprintAutoCollect::RegisterTemplate();
}
