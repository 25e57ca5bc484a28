// The aftermath of a defeat: the cooldown room's debris rate over its timer (a rate of 0 drops
// nothing), its skip, the rubble's fall (never rising on a negative gravity), the big parts by boss,
// and the jewel collect's report 100 steps after its figure's frame 37.
#include <gtest/gtest.h>

#include <string>

#include "bosses/framework/BossDebris.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/PlayerJewelCollect.hpp"
#include "bosses/framework/PostBossRoom.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/StageController.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

class BossAftermathTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        PostBossRoom::RegisterTemplate();
        BossDebris::RegisterTemplates();
        PlayerJewelCollect::RegisterTemplate();
    }
    void TearDown() override { StageController::Theme = ThemeId::MUSHROOM; }
};

TEST_F(BossAftermathTest, TheDebrisRateKeepsItsStartUntilTheRampEndsAndARateOfZeroDropsNothing)
{
    struct Case {
        int debrisFreq;
        float debrisChance;
        int timer;
        int freq;
        float chance;
        bool debrisStep;
    };
    const Case cases[] = {
        {40, 50.0f, 10, 10, 80.0f, true},      // every 10 steps at 80 % at first
        {40, 50.0f, 320, 10, 80.0f, true},
        {40, 50.0f, 324, 10, 80.0f, false},
        {40, 50.0f, 325, 40, 80.0f, false},    // the room's rate from step 325
        {40, 50.0f, 360, 40, 80.0f, true},
        {40, 50.0f, 499, 40, 80.0f, false},
        {40, 50.0f, 500, 40, 50.0f, false},    // and its chance from step 500
        {40, 50.0f, 520, 40, 50.0f, true},
        {0, 50.0f, 325, 0, 80.0f, false},       // a rate of 0: no modulo by zero, no debris
        {0, 50.0f, 1000, 0, 50.0f, false},
    };
    for (const Case& c : cases) {
        PostBossRoom room;
        room.debrisFreq = c.debrisFreq;
        room.debrisChance = c.debrisChance;
        // The rates are kept from step to step: walk the timer up as the room does.
        for (int t = 1; t <= c.timer; ++t) {
            room.timer = t;
            room.UpdateRates();
        }
        EXPECT_EQ(room.freq, c.freq) << "freq " << c.debrisFreq << " at " << c.timer;
        EXPECT_FLOAT_EQ(room.chance, c.chance) << "freq " << c.debrisFreq << " at " << c.timer;
        EXPECT_EQ(room.IsDebrisStep(), c.debrisStep) << "freq " << c.debrisFreq << " at " << c.timer;
    }
}

TEST_F(BossAftermathTest, ASkipJumpsTheTimerShowsTheWreckageAndTheThemesExtraOnly)
{
    engine::Templates::Register("BossAftermathTest wreck", [](engine::SceneObject&, const engine::Value&) {});
    struct Case {
        ThemeId theme;
        int extraChildren;
    };
    const Case cases[] = {{ThemeId::MUSHROOM, 0}, {ThemeId::SMELT_WORKS, 1}, {ThemeId::HIVE, 0}};
    for (const Case& c : cases) {
        StageController::Theme = c.theme;
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(PostBossRoom::kTemplate));
        ASSERT_NE(object, nullptr);
        PostBossRoom* room = object->GetComponent<PostBossRoom>();
        ASSERT_NE(room, nullptr);
        EXPECT_NE(object->GetComponent<engine::SpriteRenderer>(), nullptr) << "the room keeps its picture";
        room->extraSkippedDebrisPerTheme = {"", "BossAftermathTest wreck"};   // the hive has no entry at all
        ASSERT_NE(room->skippedDebris.Get(), nullptr);
        EXPECT_FALSE(room->skippedDebris->ActiveSelf());
        const size_t before = object->Children().size();
        room->OnSkipBossDeathSequence();
        EXPECT_EQ(room->timer, PostBossRoom::kSkippedTimer);
        EXPECT_TRUE(room->skippedDebris->ActiveSelf());
        EXPECT_EQ(object->Children().size() - before, static_cast<size_t>(c.extraChildren)) << static_cast<int>(c.theme);
        // At 450 the rate is already the room's: the late debris from the first step after the skip.
        room->UpdateRates();
        EXPECT_EQ(room->freq, room->debrisFreq);
        engine::Destroy(object);
        StepFixed();
    }
}

TEST_F(BossAftermathTest, RubbleFallsAtItsFallSpeedAndNeverRisesOnItsOwn)
{
    struct Case {
        float velY, gravity, fallSpeed, next;
    };
    const Case cases[] = {
        {0.0f, -0.2f, -0.5f, -0.2f},
        {-0.4f, -0.2f, -0.5f, -0.5f},   // held at the fall speed
        {-0.5f, -0.2f, -0.5f, -0.5f},
        {3.0f, -0.2f, -0.5f, 2.8f},     // a bounce slows down
        {0.0f, -1.0f, -6.0f, -1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BossDebris::NextVerticalSpeed(c.velY, c.gravity, c.fallSpeed), c.next) << c.velY;

    engine::SceneObject* piece = engine::Templates::TryInstantiate(std::string(BossDebris::kMed), {10.0f, 100.0f, 0.0f});
    ASSERT_NE(piece, nullptr);
    BossDebris* debris = piece->GetComponent<BossDebris>();
    ASSERT_NE(debris, nullptr);
    debris->m_FallSpeed = -0.5f;
    debris->m_Gravity = -0.2f;
    debris->SetInitVel(0.0f, 0.0f);
    float lastY = piece->Position().y;
    for (int i = 0; i < 50; ++i) {
        StepFixed();
        const float y = piece->Position().y;
        EXPECT_LT(y, lastY) << "step " << i;
        lastY = y;
    }
    // -0.2, -0.4, then 48 steps at -0.5.
    EXPECT_NEAR(piece->Position().y, 100.0f - 0.2f - 0.4f - 48 * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(piece->Position().z, 10.0f);
}

TEST_F(BossAftermathTest, TheShippedRubbleFallsThroughTheViewWithinSecondsNotMinutes)
{
    // The highest big part starts 864 above the view's top; every shipped piece, from rest, must be
    // more than that and a view's height lower five seconds later (at the code's -0.5 a step it
    // would take a minute).
    const char* pieces[] = {"boss debris small",  "boss debris med",   "boss falling part1",           "boss falling part2",
                            "boss falling part3", "boss falling part horn small", "boss falling part horn", "boss falling part horn 2",
                            "tinker debris small 1", "tinker debris small 7", "tinker debris med 1", "tinker debris med 7",
                            "tinker debris huge"};
    for (const char* name : pieces) {
        engine::SceneObject* piece = engine::Templates::TryInstantiate(name, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(piece, nullptr) << name;
        BossDebris* debris = piece->GetComponent<BossDebris>();
        ASSERT_NE(debris, nullptr) << name;
        EXPECT_LT(debris->m_Gravity, 0.0f) << name << ": its gravity pulls down";
        debris->SetInitVel(0.0f, 0.0f);
        StepFixed(250);
        EXPECT_LT(piece->Position().y, -(864.0f + 360.0f)) << name;
        engine::Destroy(piece);
        StepFixed();
    }
}

TEST_F(BossAftermathTest, TheBigPartsAreTheSixOfTheRoomAndTheTinkersOwnWreckage)
{
    struct Case {
        Anim animation;
        size_t parts;
        size_t flipped;
    };
    const Case cases[] = {{Anim::SporeZirove, 6, 3}, {Anim::HiveZirove, 6, 3}, {Anim::TinkerZirove, 14, 3}};
    for (const Case& c : cases) {
        const auto& parts = BossDebris::UniqueParts(c.animation);
        EXPECT_EQ(parts.size(), c.parts) << static_cast<int>(c.animation);
        size_t flipped = 0;
        for (const auto& p : parts) flipped += p.flipped ? 1 : 0;
        EXPECT_EQ(flipped, c.flipped);
        EXPECT_FLOAT_EQ(parts.front().offset.x, -95.0f);
        EXPECT_FLOAT_EQ(parts.front().offset.y, 96.0f);
    }
    // No sequence running: nothing is made, nothing is tracked (a defeat test before may have left
    // its own tracked parts in the shared list).
    BossDeathControl::Instance = nullptr;
    BossDeathControl::CurTrackPooledObjects.ParticlesInUse.clear();
    BossDebris::SpawnUniqueFallingParts(Anim::SporeZirove, nullptr);
    EXPECT_TRUE(BossDeathControl::CurTrackPooledObjects.ParticlesInUse.empty());
}

TEST_F(BossAftermathTest, TheJewelCollectReportsAHundredStepsAfterItsFigureReachesFrame37)
{
    // A sequence that only listens: its own step is stopped.
    engine::SceneObject& sequenceObject = world.CreateObject("sequence");
    BossDeathControl& sequence = sequenceObject.AddComponent<BossDeathControl>();
    sequence.m_StopFixedUpdate = true;
    ASSERT_EQ(BossDeathControl::Instance, &sequence);

    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(PlayerJewelCollect::kTemplate));
    ASSERT_NE(object, nullptr);
    PlayerJewelCollect* collect = object->GetComponent<PlayerJewelCollect>();
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(PlayerJewelCollect::Instance, collect);
    int steps = 0;
    int sparklesFrom = -1, inPositionAt = -1, finishedAt = -1, reportedAt = -1;
    while (steps < 2000 && reportedAt < 0) {
        StepFixed();
        ++steps;
        if (sparklesFrom < 0 && collect->SparklesRunning()) sparklesFrom = steps;
        if (inPositionAt < 0 && collect->JewelInPosition()) inPositionAt = steps;
        if (finishedAt < 0 && collect->Finished()) {
            finishedAt = steps;
            EXPECT_GE(collect->m_Anim->GetCurrentFrame(), PlayerJewelCollect::kFinishedFrame);
            EXPECT_FALSE(collect->m_Jewel->ActiveSelf()) << "the jewel is gone into the figure's hands";
        }
        if (sequence.m_IsJewelCollectFinished) reportedAt = steps;
    }
    ASSERT_GT(reportedAt, 0) << "the collect never reported";
    EXPECT_LT(sparklesFrom, inPositionAt) << "the sparkles start while the jewel still falls";
    EXPECT_TRUE(collect->SparklesDone());
    EXPECT_EQ(reportedAt - finishedAt, PlayerJewelCollect::kEndPauseSteps);
    EXPECT_EQ(sequence.m_PlayerJewelCollectToDeactivate.Get(), object);
    // Only once.
    sequence.m_IsJewelCollectFinished = false;
    for (int i = 0; i < 200; ++i) StepFixed();
    EXPECT_FALSE(sequence.m_IsJewelCollectFinished);
}

} // namespace
