// The locked-cage room's doors: how each side is set up, the closing once the cage has opened and
// the hero comes near, the green-then-white flash, and the genie's call for the doors.
#include <gtest/gtest.h>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossDoor.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossDoor;
using RoomData = GenieBoss::GenieBossLevelData;
using TYPE = GenieBossDoor::TYPE;

// Each test gets a world with a stage controller and a hero, makes its doors with MakeDoor, then
// moves the hero and runs fixed steps. A door's state is read in two separate parts, whether it
// blocks and whether its picture is shown, because collision can come on before anything is seen.
// The flash is followed through its timer and the two material values it changes. SetUp has to
// register the templates before MakeDoor can build a door by name.
class GenieBossDoorTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        GenieBossDoor::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
    }
    GenieBossDoor& MakeDoor(std::string_view templ, TYPE type, engine::Vec3 at = {})
    {
        engine::SceneObject* o = engine::Templates::TryInstantiate(templ, at);
        EXPECT_NE(o, nullptr);
        GenieBossDoor* door = o->GetComponent<GenieBossDoor>();
        EXPECT_NE(door, nullptr);
        door->Init(nullptr, type);
        return *door;
    }
    // Both helpers read the material afresh, so they give the value after the latest step. Red
    // alone tells the flash colours apart: 0 while it is green, 1 once it is white.
    static float Intensity(GenieBossDoor& d) { return d.spriteRenderer->GetMaterial()->GetFloat("_Intensity"); }
    static float Red(GenieBossDoor& d) { return d.spriteRenderer->GetMaterial()->GetColor("_Color").r; }

    StageController* stage = nullptr;
    Player* hero = nullptr;
};

TEST_F(GenieBossDoorTest, EachSideIsSetUpOpenAndUnseenWithTheRightDoorMirroredAndTheBottomOnesBlockLower)
{
    struct Case {
        const char* what;
        std::string_view templ;
        TYPE type;
        float scaleX;
        float colliderDropY;
    };
    // Each template serves two opposite sides, so the type passed to Init must make the
    // difference: RIGHT flips the x scale, and BOTTOM moves only its collider, 100 units down.
    const Case cases[] = {
        {"left", RoomData::kDoorVertical, TYPE::LEFT, 1.0f, 0.0f},
        {"right", RoomData::kDoorVertical, TYPE::RIGHT, -1.0f, 0.0f},
        {"top", RoomData::kDoorHorizontal, TYPE::TOP, 1.0f, 0.0f},
        {"bottom", RoomData::kDoorHorizontal, TYPE::BOTTOM, 1.0f, -100.0f},
    };
    for (const Case& k : cases) {
        GenieBossDoor& door = MakeDoor(k.templ, k.type);
        EXPECT_FALSE(door.IsBlocking()) << k.what;
        EXPECT_FALSE(door.IsPictureShown()) << k.what;
        EXPECT_FLOAT_EQ(door.GetObject().LocalScale().x, k.scaleX) << k.what;
        EXPECT_FLOAT_EQ(door.boxCollider2D->Offset().y, k.colliderDropY) << k.what;
    }
}

TEST_F(GenieBossDoorTest, AnOpenedCagesDoorShutsWhenTheHeroComesWithinEightyUnitsWithAGreenThenWhiteFlash)
{
    GenieBossDoor& door = MakeDoor(RoomData::kDoorVertical, TYPE::LEFT, {100.0f, -200.0f, 0.0f});
    // The hero stands level with the door, so the distance is the x difference alone: 79 here, and
    // 80 further down for the case just out of reach.
    hero->GetObject().SetPosition(engine::Vec3{100.0f + 79.0f, -200.0f, 0.0f});
    StepFixed(3);
    EXPECT_FALSE(door.IsPictureShown());   // the cage is still shut: the doorway stays open
    // Blocking starts at once, without a step and without the picture; only the hero's approach
    // brings the picture.
    door.ToggleCollision();
    EXPECT_TRUE(door.IsBlocking());
    hero->GetObject().SetPosition(engine::Vec3{100.0f + 80.0f, -200.0f, 0.0f});
    StepFixed(3);
    EXPECT_FALSE(door.IsPictureShown());   // 80 away is not near enough
    hero->GetObject().SetPosition(engine::Vec3{100.0f + 79.0f, -200.0f, 0.0f});
    // One step both shows the door and advances the flash, so the timer already reads 2 after it.
    StepFixed();
    ASSERT_TRUE(door.IsPictureShown());
    EXPECT_TRUE(door.IsBlocking());
    // Genie green first; the step that finds the timer at 2 turns it white, at 7 the flash ends.
    EXPECT_FLOAT_EQ(Red(door), 0.0f);
    EXPECT_FLOAT_EQ(Intensity(door), 1.0f);
    EXPECT_EQ(door.flashTimer, 2);
    StepFixed();
    EXPECT_FLOAT_EQ(Red(door), 1.0f);
    EXPECT_FLOAT_EQ(Intensity(door), 1.0f);
    // The white step left the timer at 3, and four more bring it to 7 with the door still lit; the
    // step after that finds 7 and resets it to 0.
    StepFixed(4);
    EXPECT_EQ(door.flashTimer, 7);
    EXPECT_FLOAT_EQ(Intensity(door), 1.0f);
    StepFixed();
    EXPECT_EQ(door.flashTimer, 0);
    EXPECT_FLOAT_EQ(Intensity(door), 0.0f);
    // Shown once: showing again restarts no flash.
    door.ShowClosed();
    EXPECT_EQ(door.flashTimer, 0);
}

TEST_F(GenieBossDoorTest, TheGeniesCallShowsEveryEnabledDoorAtOnce)
{
    GenieBossDoor& a = MakeDoor(RoomData::kDoorHorizontal, TYPE::TOP, {0.0f, 0.0f, 0.0f});
    GenieBossDoor& b = MakeDoor(RoomData::kDoorHorizontal, TYPE::BOTTOM, {0.0f, -300.0f, 0.0f});
    // At 1000 units the hero is far outside the 80-unit range, so only the call can show a door.
    hero->GetObject().SetPosition(engine::Vec3{1000.0f, 0.0f, 0.0f});
    b.GetObject().SetActive(false);
    GenieBoss::OnCageRoomDoorsAppear.Invoke();
    EXPECT_TRUE(a.IsPictureShown());
    // No step has run since the call, so the timer still holds its starting value of 1.
    EXPECT_EQ(a.flashTimer, 1);
    EXPECT_FALSE(b.IsPictureShown());
}

} // namespace
