// The snow globe in the game's own decision rooms: the arena stands on each room's floor (they lay
// it higher than the test room), the room's dirt holds while the sequence plays, and a stage change
// in the middle of it ends it with nothing left behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/StoryWiring.hpp"
#include "story/cutscenes/CutsceneLinks.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace snow_globe_shipped_room_test {

using Sequence = SnowGlobeSequencePlayer;

class SnowGlobeShippedRoomTest : public digtest::HeroDigTest {
protected:
    ~SnowGlobeShippedRoomTest() override
    {
        if (sequence) engine::Destroy(&sequence->GetObject());
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
        SessionServices::SetStory(nullptr);
    }
    // A shipped room (under data/levels) as the stage's decision room, with the sequence's player.
    void DecisionRoom(const char* file)
    {
        BuildRoom(file);
        StageController* stage = StageController::Instance();
        ASSERT_NE(stage, nullptr);
        room->level->m_SpecialType = SpecialRoomType::DECISION_ROOM;
        stage->levels = {room->level};
        stage->m_CurrentLevel = room->level;
        if (!sequence) sequence = &Sequence::Create();
    }
    Player& HeroOnTheFloor(float x)
    {
        Player& p = MakeHero(x, -206.0f);
        StageController::Instance()->m_Player = &p;
        return p;
    }

    Sequence* sequence = nullptr;
};

TEST_F(SnowGlobeShippedRoomTest, TheArenaStandsOnEachRoomsOwnFloor)
{
    struct Case {
        const char* file;
        float floorTop;
    };
    // The shipped rooms' hall ends on two rows of dirt over the wells' walls; the test room's on a wall.
    const Case cases[] = {
        {"../lvl_end_of_stage.xml", -208.0f},        {"../lvl_end_of_stage_blocked.xml", -208.0f},
        {"../lvl_end_of_stage_locked.xml", -208.0f}, {"../lvl_end_of_stage_relics.xml", -208.0f},
        {"../lvl_end_of_stage_blocked_blueprint.xml", -208.0f}, {"snowglobe_room.xml", -272.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DecisionRoom(c.file);
        const std::optional<float> top = Sequence::FloorTopIn(*room->level);
        ASSERT_TRUE(top.has_value());
        EXPECT_FLOAT_EQ(*top, c.floorTop);
        const engine::Vec3 origin = room->level->GetObject().Position();
        const engine::Vec3 centre = sequence->GetFloorCentreWorld();
        EXPECT_FLOAT_EQ(centre.x, origin.x + Sequence::kFloorCentreOffset.x);
        EXPECT_FLOAT_EQ(centre.y, origin.y + c.floorTop);
    }
}

TEST_F(SnowGlobeShippedRoomTest, ARoomWithoutAGridKeepsTheDefaultDepth)
{
    engine::SceneObject& object = world.CreateObject("Level bare(0)");
    object.SetPosition(engine::Vec3{100.0f, -50.0f, 0.0f});
    Level& bare = object.AddComponent<Level>();
    EXPECT_FALSE(Sequence::FloorTopIn(bare).has_value());
    DecisionRoom("../lvl_end_of_stage.xml");
    StageController::Instance()->m_CurrentLevel = &bare;
    const engine::Vec3 centre = sequence->GetFloorCentreWorld();
    EXPECT_FLOAT_EQ(centre.x, 100.0f + Sequence::kFloorCentreOffset.x);
    EXPECT_FLOAT_EQ(centre.y, -50.0f + Sequence::kFloorCentreOffset.y);
}

// The second snow cutscene's companion waits where the globe stood: on the room's own floor.
TEST_F(SnowGlobeShippedRoomTest, TheCompanionAfterTheSecondCutsceneStandsOnTheFloor)
{
    DecisionRoom("../lvl_end_of_stage.xml");
    std::optional<engine::Vec2> placed;
    auto& hook = CutsceneLinks::Get().placeRavadaVuzazi;
    const auto before = hook;
    hook = [&](Level&, engine::Vec2 at) {
        placed = at;
        return true;
    };
    CutsceneObject::CutSnow2SpawnRavadaVuzaziStatic();
    hook = before;
    ASSERT_TRUE(placed.has_value());
    const engine::Vec3 origin = room->level->GetObject().Position();
    EXPECT_FLOAT_EQ(placed->x, origin.x + 214.0f);
    EXPECT_FLOAT_EQ(placed->y, origin.y - 208.0f);
}

// The hero's dig down into the floor: nothing while the room is locked, dirt again once it is not.
TEST_F(SnowGlobeShippedRoomTest, TheLockedRoomsDirtHoldsAgainstTheHerosDigs)
{
    DecisionRoom("../lvl_end_of_stage.xml");
    Player& p = HeroOnTheFloor(248.0f);
    ASSERT_TRUE(p.IsGrounded());
    struct Case {
        bool canDig;
        bool digs;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.canDig ? "unlocked" : "locked");
        Sequence::ToggleDigging(c.canDig);
        const int before = room->DirtCount();
        const float y = p.Position().y;
        Hold("down");
        StepFixed();
        p.LaunchDig(false, false);
        StepFixed(14);
        Release("down");
        StepFixed(20);
        EXPECT_EQ(room->DirtCount() < before, c.digs);
        EXPECT_EQ(p.Position().y < y - 4.0f, c.digs) << "the hero at y " << p.Position().y;
    }
}

// Once the sequence has begun the floor holds: the hero's swings down in the intro dig nothing and
// leave him standing on it.
TEST_F(SnowGlobeShippedRoomTest, WhileTheSequencePlaysTheFloorHolds)
{
    DecisionRoom("../lvl_end_of_stage.xml");
    Player& p = HeroOnTheFloor(248.0f);
    SaveManager::SetInt(Sequence::kSequenceKey, 0);
    sequence->PlaySequence();
    ASSERT_TRUE(sequence->IsPlaying());
    StepFixed(60);
    ASSERT_TRUE(sequence->IsPreventingPlayerDeath());
    const int before = room->DirtCount();
    Hold("down");
    for (int swing = 0; swing < 4; ++swing) {
        StepFixed();
        p.LaunchDig(true, false);
        StepFixed(20);
    }
    Release("down");
    StepFixed(10);
    EXPECT_EQ(room->DirtCount(), before);
    EXPECT_GT(p.Position().y, -212.0f);
    EXPECT_TRUE(sequence->IsPlaying());
    sequence->Abort();
}

// A stage change (the well's tunnel, which has no screen fade) in the middle of the sequence ends
// it: no globe, no canvas, no cameras, no enemies, and no end played later.
TEST_F(SnowGlobeShippedRoomTest, AStageChangeMidSequenceAbortsIt)
{
    StoryWiring::StorySession story;
    SessionServices::SetStory(&story);
    DecisionRoom("../lvl_end_of_stage.xml");
    HeroOnTheFloor(248.0f);
    SaveManager::SetInt(Sequence::kSequenceKey, 0);   // the long form is next
    engine::LogCapture log;
    sequence->PlaySequence();
    ASSERT_TRUE(sequence->IsPlaying());
    ASSERT_NE(sequence->Objects(), nullptr) << "the globe stands in the room";
    const engine::Handle<engine::SceneObject> globe(&sequence->Objects()->GetObject());
    DiggableTile* floorDirt = room->Grid().GetDiggableTile(33, 26, true);
    ASSERT_NE(floorDirt, nullptr);
    EXPECT_TRUE(floorDirt->m_Indestructible);
    StepFixed(120);
    ASSERT_TRUE(sequence->IsPreventingPlayerDeath()) << "the intro has begun on the room's floor";

    StageController::Instance()->MoveToNextStage(ThemeId::MUSHROOM, 1, false, false, false);
    EXPECT_FALSE(sequence->IsPlaying());
    EXPECT_FALSE(sequence->IsPreventingPlayerDeath());
    EXPECT_EQ(sequence->Objects(), nullptr);
    EXPECT_EQ(sequence->SnowGlobeCanvasInstance(), nullptr);
    EXPECT_EQ(sequence->ForegroundCamera(), nullptr);
    EXPECT_TRUE(sequence->EnemyInstances().empty());
    StepFixed(1200);
    EXPECT_EQ(globe.Get(), nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::INFO, "snow globe end"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::INFO, "EndFlash"));
}

} // namespace snow_globe_shipped_room_test
