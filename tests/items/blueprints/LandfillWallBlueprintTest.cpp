/*
 * Follows the landfill's blueprint from the wall decoration that carries it to the save key and
 * the notice on the HUD. The fixture wires the wall's static links to BlueprintManager, so hitting
 * a wall runs the item code itself. A wall breaks only under a flag that is settled by the time it
 * has been stepped once, so the saves are written before the wall is made. The last test leaves
 * the wall out and collects a blueprint directly.
 */
#include <gtest/gtest.h>

#include "items/ItemsTestSupport.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/MagicLandfillWallObject.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/SaveManager.hpp"

using itemstest::ItemsTest;

namespace {

using LandfillWallState = BlueprintManager::STATE;

// A wall decoration of the landfill, with the items' answers to its questions.
class LandfillWallBlueprintTest : public ItemsTest {
protected:
    LandfillWallBlueprintTest()
    {
        engine::Physics::Of(world);
        BlueprintAutoCollect::RegisterTemplate();
        // The recorder is static and the last test expects exact counts, so entries from other
        // tests must not remain.
        HeroHudLink::Recorder().Clear();
        // These links are shared by all walls. The functions capture nothing, and the destructor
        // resets them so that later tests do not inherit them.
        MagicLandfillWallLinks& wall = MagicLandfillWallLinks::Get();
        wall.noteBlueprintActive = [] { BlueprintManager::NoteStageStartedWithMLBlueprintActive(); };
        wall.blueprintActive = [] { return BlueprintManager::StageStartedWithMLBlueprintActive(); };
        wall.spawnBlueprint = [](engine::Vec3 at) { BlueprintManager::SpawnBlueprintFromWall(at); };
        StageController::Theme = ThemeId::MAGIC_LANDFILL;
        // A spawned blueprint becomes a child of this level, which lets the test detect it by
        // counting children.
        level = &world.CreateObject("level").AddComponent<Level>();
        stage->m_CurrentLevel = level;
    }
    ~LandfillWallBlueprintTest() override
    {
        MagicLandfillWallLinks::Reset();
        HeroHudLink::Recorder().Clear();
    }
    // The piece is in place before the wall component is added. It starts inactive, so if it is
    // active after a hit, the hit did it.
    MagicLandfillWallObject& MakeWall(bool hasBlueprint, engine::Vec2 at = {40.0f, -40.0f})
    {
        engine::SceneObject& o = world.CreateObject("decoration");
        o.SetPosition(at);
        engine::SceneObject& piece = o.CreateChild("loose piece");
        piece.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        piece.SetActive(false);
        MagicLandfillWallObject& wall = o.AddComponent<MagicLandfillWallObject>();
        wall.m_HasBlueprint = hasBlueprint;
        return wall;
    }
    static void SetFound(LandfillWallState state, int value)
    {
        SaveManager::SetInt(BlueprintManager::Key(state), value);
    }
    Level* level = nullptr;
};

// Without the stage's flag a hit does nothing at all; with it the decoration breaks, its piece
// falls loose and a carried blueprint flies out.
TEST_F(LandfillWallBlueprintTest, AWallGivesItsBlueprintOnlyWhenTheStageStartedWithItToFind)
{
    struct Case {
        const char* name;
        bool armourerRescued;
        bool landfillFound;
        bool hasBlueprint;
        bool breaks;
        bool blueprint;
    };
    // The flag needs the armourer rescued and the landfill's blueprint still unfound. A plain
    // decoration breaks under it too but gives nothing; one carrying a blueprint stays whole when
    // either condition fails.
    const Case cases[] = {
        {"the landfill's blueprint still to find", true, false, true, true, true},
        {"a plain decoration", true, false, false, true, false},
        {"already found", true, true, true, false, false},
        {"the armourer not rescued", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage controller: the flag belongs to one stage.
        engine::Destroy(&stage->GetObject());
        // Lets the old controller's removal finish before a new one is created.
        StepFixed();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        // The level outlives the controllers, so each new one has to be pointed at it again.
        stage->m_CurrentLevel = level;
        SetFound(LandfillWallState::RESCUE_ARMOURER, c.armourerRescued ? 1 : 0);
        SetFound(LandfillWallState::FIND_ML, c.landfillFound ? 1 : 0);
        MagicLandfillWallObject& wall = MakeWall(c.hasBlueprint);
        // Fetched before the hit, because a released piece is no longer a child of the wall.
        engine::SceneObject* piece = wall.GetObject().Child(0);
        StepFixed();
        EXPECT_EQ(BlueprintManager::StageStartedWithMLBlueprintActive(), c.breaks);
        const int before = level->GetObject().ChildCount();
        wall.OnHit();
        EXPECT_EQ(!wall.GetObject().ActiveSelf(), c.breaks);
        EXPECT_EQ(piece->ActiveSelf(), c.breaks);
        EXPECT_EQ(piece->Parent() == nullptr, c.breaks) << "the piece falls on its own";
        if (c.breaks) {
            const engine::Vec2 v = piece->GetComponent<engine::Rigidbody>()->Velocity();
            // The throw is checked by range: up to 40 to either side, and upward between 120 and
            // 250.
            EXPECT_GE(v.x, -40.0f);
            EXPECT_LE(v.x, 40.0f);
            EXPECT_GE(v.y, 120.0f);
            EXPECT_LE(v.y, 250.0f);
        }
        EXPECT_EQ(level->GetObject().ChildCount() - before, c.blueprint ? 1 : 0);
        if (c.blueprint) {
            // New children are added at the end, so the last one is what the hit spawned.
            engine::SceneObject* made = level->GetObject().Child(level->GetObject().ChildCount() - 1);
            const BlueprintAutoCollect* flying = made->GetComponent<BlueprintAutoCollect>();
            ASSERT_NE(flying, nullptr);
            EXPECT_FLOAT_EQ(flying->m_MoveUpDivider, 300.0f);
            // The blueprint appears 16 above the wall's y of -40, at -24.
            EXPECT_FLOAT_EQ(made->Position().y, -40.0f + 16.0f);
            engine::Destroy(made);
        }
        engine::Destroy(&wall.GetObject());
        // A released piece has no parent and would survive the wall's destruction, so it is
        // removed by itself.
        if (piece->Parent() == nullptr) engine::Destroy(piece);
        StepFixed();
    }
}

// The flying blueprint is marked found once, on arrival, then flies on to the counter's corner
// where its notice names it.
TEST_F(LandfillWallBlueprintTest, ACaughtBlueprintIsMarkedOnceAndItsNoticeFollowsTheTrail)
{
    // With the armourer rescued, the landfill theme decides which blueprint is marked; without
    // this the find would count as his.
    SetFound(LandfillWallState::RESCUE_ARMOURER, 1);
    MakeHero({0.0f, 0.0f});
    engine::SceneObject& o = engine::Templates::Instantiate(BlueprintAutoCollect::kTemplateName, {0.0f, 0.0f, 0.0f});
    o.GetComponent<BlueprintAutoCollect>()->m_PinnedToCamera = false;
    // Collecting directly skips the flight. The marking, the trail and the notice are all recorded
    // by the time this returns, so no step follows.
    o.GetComponent<BlueprintAutoCollect>()->Collect();
    EXPECT_EQ(SaveManager::GetInt(BlueprintManager::Key(LandfillWallState::FIND_ML), 0), 1);
    EXPECT_EQ(SaveManager::GetInt(BlueprintManager::Key(LandfillWallState::FIND_MUSHROOM), 0), 0) << "one marking only";
    const RecordedHeroHud& hud = HeroHudLink::Recorder();
    ASSERT_EQ(hud.trails.size(), 1u);
    ASSERT_EQ(hud.notifications.size(), 1u);
    EXPECT_EQ(hud.notifications[0].itemId, "BLUEPRINT");
    EXPECT_EQ(hud.notifications[0].size, IHeroHudLink::NotificationSize::MINI);
}

} // namespace
