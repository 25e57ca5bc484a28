// The genie boss's core and its room-entry states on a headless arena: the set-up and health across
// the rooms, the tick guard, the push clamp, the flashes, the hit rules, the bar, bad news, and the
// genie carried between rooms (change, appear, disappear, teleport).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "stage/StageController.hpp"

namespace {

// Difficulty features answer only inside a run stage of the zirovemare mode.
class GenieBossZirovemareSession : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

using namespace Enemies::Genie_Boss;
using Room = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// A part whose answers to a hit are set by the test.
class ScriptedGeniePart : public GenieBossPart {
public:
    bool blocks = false;
    bool cancels = false;
    int damageDealt = 0;
    void OnHit(PartTakeHitData& data) override
    {
        data.isBlocked = blocks;
        data.isCancelled = cancels;
    }
    void OnDamageDealt() override { ++damageDealt; }
};

class GenieBossTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::InitState(5);
        SaveContext::SetSession(&session);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
    }
    void TearDown() override
    {
        SaveContext::SetSession(nullptr);
        DifficultySettings::SetFeature(DifficultySettings::ID::BOSS_HP, false);
        DifficultySettings::SetFeature(DifficultySettings::ID::ALL_BOSSES_HAVE_HALF_HEALTH, false);
        Room::OnDefeatedInRoomEvent.Clear();
    }

    Level& AddRoom(const std::string& name, RT type, engine::Vec3 at, SpecialRoomType special = SpecialRoomType::GENIE_BOSS)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = name;
        level.m_Width = 33;
        level.m_Height = 22;
        level.m_SpecialType = special;
        level.m_GenieBossRoomType = static_cast<int>(type);
        level.m_LevelIndex = static_cast<int>(stage->levels.size());
        stage->levels.push_back(&level);
        return level;
    }
    // The arena's start room above an elec_pair room 2 and a cage room, beside an ordinary room.
    void AddArena()
    {
        AddRoom("side room", RT::none, {0.0f, 0.0f, 0.0f}, SpecialRoomType::NONE);
        AddRoom("genie_boss_start_alt", RT::lamp_start, {-2500.0f, 0.0f, 0.0f});
        AddRoom("genie_boss_2_alt", RT::elec_pair, {-2500.0f, -352.0f, 0.0f});
        AddRoom("genie_boss_3_alt", RT::two_arms, {-1972.0f, -352.0f, 0.0f});
        AddRoom("genie_boss_5_alt", RT::cage_locked, {-2500.0f, -704.0f, 0.0f});
    }
    static void AddClip(Animated& anim, const std::string& name, int frames, bool loop)
    {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.loop = loop;
        clip.fps = 50.0f;
        clip.sprites.resize(static_cast<size_t>(frames));
        anim.AddAnimation(std::move(clip));
    }
    GenieBoss& MakeBoss(Level& startRoom)
    {
        engine::SceneObject& o = world.CreateObject("genie_boss");
        o.AddComponent<engine::SpriteRenderer>();
        Animated& anim = o.AddComponent<Animated>();
        AddClip(anim, "hidden", 1, true);
        AddClip(anim, "idle", 4, true);
        AddClip(anim, "laugh", 4, true);
        AddClip(anim, "disappear", 5, false);
        AddClip(anim, "genie_storm_out", 4, false);
        AddClip(anim, "shoot", 8, false);
        Enemy& e = o.AddComponent<Enemy>();
        e.m_IsBoss = true;
        e.m_HasCharacterID = true;
        e.m_CharacterID = CharacterCatalogue::CHARACTER_ID::GENIE;
        e.m_Anim = &anim;
        e.m_SpriteRenderer = o.GetComponent<engine::SpriteRenderer>();
        GenieBoss& g = o.AddComponent<GenieBoss>();
        g.enemy = &e;
        g.zOffsetTransform = &o.CreateChild("z offset");
        for (std::string_view n : {GenieBoss::BODY_SHAPE_DEFAULT, GenieBoss::BODY_SHAPE_NO_BODY, GenieBoss::BODY_SHAPE_PASS_THROUGH}) {
            Enemies::EnemyBodyShape s;
            s.name = std::string(n);
            s.colliderParentObject = &o.CreateChild(s.name + " colliders");
            s.centreOffset = {0.0f, 20.0f};
            g.bodyShapes.push_back(s);
        }
        e.m_InitEvent.Add([&g](Level* l) { g.OnInit(l); });
        e.Init(&startRoom, false);
        return g;
    }
    // One stage tick: the boss steps once from its enemy step (the camera standing still).
    void Tick(GenieBoss& g, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            StepFixed();   // the stage's tick and the animator
            g.OnPhysicsUpdate();
        }
    }
    void EnterRoom(GenieBoss& g, int levelIndex)
    {
        stage->m_CurrentLevel = stage->levels[levelIndex];
        if (!g.hasCompletedSetup) g.OnPlayerEnterRoom();
    }
    static bool In(const GenieBoss& g, std::string_view key) { return g.genieStateMachine->IsInState(key); }

    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    GenieBossZirovemareSession session;
};

TEST_F(GenieBossTest, SetUpBuildsOneRecordPerArenaRoomAndTheHealthIsTheSumOfThePools)
{
    struct Case {
        const char* what;
        bool bossHp;
        bool halfHealth;
        float phase1, phase2, phase1Without;
    };
    const Case cases[] = {
        // elec_pair 6 + two_arms 6; cage 16.
        {"plain", false, false, 12, 16, 12},
        {"boss health up: 2 per room, 4 in the cage room", true, false, 16, 20, 12},
        {"half health: every pool halved to even", false, true, 8, 8, 8},
    };
    for (const Case& k : cases) {
        stage->levels.clear();
        DifficultySettings::SetFeature(DifficultySettings::ID::BOSS_HP, k.bossHp);
        DifficultySettings::SetFeature(DifficultySettings::ID::ALL_BOSSES_HAVE_HALF_HEALTH, k.halfHealth);
        AddArena();
        GenieBoss& g = MakeBoss(*stage->levels[1]);
        ASSERT_EQ(g.levelBattleData.size(), 4u) << k.what;
        // Records in list order, indexed by their place in the stage's list (the side room is skipped).
        EXPECT_EQ(g.levelBattleData[0]->index, 1) << k.what;
        EXPECT_EQ(g.levelBattleData[3]->levelName, "genie_boss_5_alt") << k.what;
        EXPECT_FLOAT_EQ(g.totalHealthPhase1, k.phase1) << k.what;
        EXPECT_FLOAT_EQ(g.totalHealthPhase2, k.phase2) << k.what;
        EXPECT_FLOAT_EQ(g.totalHealthPhase1WithoutZirovemare, k.phase1Without) << k.what;
        float pools = 0.0f;
        for (const auto& d : g.levelBattleData) pools += d->DamageLeftToTake();
        // The Enemy's own scaling leaves the genie's health alone: it stays the sum of the pools.
        EXPECT_FLOAT_EQ(g.enemy->m_Health, pools) << k.what;
        EXPECT_FLOAT_EQ(g.enemy->m_Health, k.phase1 + k.phase2) << k.what;
        EXPECT_FLOAT_EQ(g.enemy->HealthWithoutZirovemare, g.TotalHealthWithoutZirovemare) << k.what;
        ASSERT_NE(g.currentBodyShape, nullptr) << k.what;
        EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_NO_BODY) << k.what;
        EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "hidden") << k.what;
        EXPECT_EQ(g.genieStateMachine->GetStates().size(), 30u) << k.what;
        EXPECT_EQ(g.genieStateMachine->GetCurrentState(), nullptr) << k.what;
        EXPECT_NE(g.genieStateMachine->GetState(GenieBoss::ChangeLevel::Key), nullptr) << k.what;
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

TEST_F(GenieBossTest, SetUpTakesTheArenasLayoutFromTheGenerator)
{
    AddArena();
    for (bool layout : {false, true}) {
        GenieBossAreaGenerator::AlternateVersion = layout;
        GenieBoss& g = MakeBoss(*stage->levels[1]);
        EXPECT_EQ(g.alternateVersion, layout);
    }
    GenieBossAreaGenerator::AlternateVersion = true;
}

TEST_F(GenieBossTest, TheBossStepsOncePerTickFromTheEngineWhilePanningAndFromTheEnemyOtherwise)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    EnterRoom(g, 1);
    struct Case {
        const char* what;
        bool panning;
        bool engineStep;
        bool enemyStep;
        bool steps;
    };
    const Case cases[] = {
        {"still camera, enemy step", false, false, true, true},
        {"still camera, engine step alone", false, true, false, false},
        {"panning, engine step", true, true, false, true},
        {"panning, enemy step alone", true, false, true, false},
        {"panning, both in one tick: once", true, true, true, true},
        {"still, both in one tick: once", false, true, true, true},
    };
    for (const Case& k : cases) {
        camera->m_Panning = k.panning;
        ++stage->m_Timer;
        const int before = g.frameLastCalled;
        const int beforeTimer = dynamic_cast<GenieBoss::GenieBossState*>(g.genieStateMachine->GetCurrentState())->timerFrames;
        if (k.engineStep) g.CameraPanStep();
        if (k.enemyStep) g.OnPhysicsUpdate();
        if (k.engineStep) g.CameraPanStep();
        const int afterTimer = dynamic_cast<GenieBoss::GenieBossState*>(g.genieStateMachine->GetCurrentState())->timerFrames;
        EXPECT_EQ(g.frameLastCalled != before, k.steps) << k.what;
        EXPECT_EQ(afterTimer - beforeTimer, k.steps ? 1 : 0) << k.what;
    }
    camera->m_Panning = false;
}

TEST_F(GenieBossTest, OnlyLongKnockBacksAreKeptWithin32OfThePerimeter)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    EnterRoom(g, 2);   // room 2: corners x -2432..-2040, y -648..-408
    g.curLevelData = g.DataForLevel(stage->levels[2]);
    struct Case {
        const char* what;
        Enemy::PUSH_TPE type;
        bool pushed;
        engine::Vec3 at, expected;
    };
    using P = Enemy::PUSH_TPE;
    const Case cases[] = {
        {"long, far left and low", P::LONG, true, {-2600, -900, 0}, {-2464, -680, 0}},
        {"wind, far right and high", P::WIND, true, {-1800, -100, 3}, {-2008, -376, 3}},
        {"super knock-back inside stays", P::SUPER_KNOCKBACK, true, {-2300, -500, 0}, {-2300, -500, 0}},
        {"normal knock-back is not clamped", P::NORMAL, true, {-2600, -900, 0}, {-2600, -900, 0}},
        {"not pushed at all", P::LONG, false, {-2600, -900, 0}, {-2600, -900, 0}},
    };
    for (const Case& k : cases) {
        g.GetObject().SetPosition(k.at);
        g.enemy->m_PushType = k.type;
        if (k.pushed) {
            g.enemy->m_Anim->SetState(Enemy::PUSHED, true);
        } else {
            g.enemy->m_Anim->StopState(Enemy::PUSHED);
        }
        g.ClampPushedPosition();
        EXPECT_EQ(g.GetObject().Position(), k.expected) << k.what;
    }
}

TEST_F(GenieBossTest, TheFlashesFollowTheirTimelines)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    EnterRoom(g, 1);
    Tick(g, 200);   // the lamp start room's genie has gone
    enum Tint { GREEN, WHITE, NORMAL };
    auto tint = [&g] {
        if (g.lastTintIntensity == 0.0f) return NORMAL;
        return g.lastTintColour.r == 0.0f ? GREEN : WHITE;
    };
    // Index 0 is the step the flash starts in (before the boss step), then one per tick.
    const std::vector<Tint> appear = {GREEN, GREEN, WHITE, WHITE, WHITE, WHITE, WHITE, NORMAL, NORMAL, NORMAL};
    g.AppearFlash(false);
    for (size_t i = 0; i < appear.size(); ++i) {
        EXPECT_EQ(tint(), appear[i]) << "appear flash, step " << i;
        Tick(g);
    }
    const std::vector<Tint> disappear = {WHITE, WHITE, WHITE, WHITE, GREEN, GREEN, GREEN, NORMAL, NORMAL, NORMAL};
    g.DisappearFlash();
    for (size_t i = 0; i < disappear.size(); ++i) {
        EXPECT_EQ(tint(), disappear[i]) << "disappear flash, step " << i;
        EXPECT_EQ(g.disappearFlashTimer == 0, i >= 7) << "disappear flash, step " << i;
        Tick(g);
    }
}

TEST_F(GenieBossTest, HitsCountOnlyFromTheHeroAndAreCappedToTheRoomsPool)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    ScriptedGeniePart& armA = world.CreateObject("arm a").AddComponent<ScriptedGeniePart>();
    ScriptedGeniePart& armB = world.CreateObject("arm b").AddComponent<ScriptedGeniePart>();
    armA.solidColliderObjects = {&armA.GetObject()};
    armB.solidColliderObjects = {&armB.GetObject()};
    engine::BoxCollider& colliderA = armA.GetObject().AddComponent<engine::BoxCollider>();
    engine::BoxCollider& colliderB = armB.GetObject().AddComponent<engine::BoxCollider>();
    g.separateParts = {&armA, &armB};
    DoDamage& spike = world.CreateObject("spike").AddComponent<DoDamage>();
    spike.m_IsSpike = true;
    DoDamage& blast = world.CreateObject("blast").AddComponent<DoDamage>();
    blast.m_IsExplosion = true;
    DoDamage& stray = world.CreateObject("stray").AddComponent<DoDamage>();
    EnterRoom(g, 2);

    enum Source { BOP, SPIKE, EXPLOSION, STRAY, NONE };
    struct Case {
        const char* what;
        Source source;
        float damage;
        float roomLeft;
        float health;
        int touched;      // bit 0 arm a, bit 1 arm b
        bool aBlocks, aCancels, bCancels;
        bool counted;     // the room's pool moves
        float taken;      // damage left in the hit data when counted
        bool blocked;
    };
    const Case cases[] = {
        {"bop", BOP, 1, 6, 34, 0, false, false, false, true, 1, false},
        {"bop capped to the pool", BOP, 3, 2, 34, 0, false, false, false, true, 2, false},
        {"explosion", EXPLOSION, 1, 6, 34, 0, false, false, false, true, 1, false},
        {"spike", SPIKE, 1, 6, 34, 0, false, false, false, false, 0, false},
        {"a source that is not the hero's", STRAY, 1, 6, 34, 0, false, false, false, false, 0, false},
        {"no source at all", NONE, 1, 6, 34, 0, false, false, false, false, 0, false},
        {"negative damage", BOP, -2, 6, 34, 0, false, false, false, false, 0, false},
        {"room already spent", BOP, 1, 0, 34, 0, false, false, false, false, 0, false},
        {"defeated genie", BOP, 1, 6, 0, 0, false, false, false, false, 0, false},
        {"one arm cancelling is a cancel", BOP, 1, 6, 34, 1, false, true, false, false, 0, false},
        {"one arm blocking is a block", BOP, 1, 6, 34, 1, true, false, false, false, 0, true},
        {"two arms, only one cancels: counts", BOP, 1, 6, 34, 3, false, true, false, true, 1, false},
        {"two arms, both cancel", BOP, 1, 6, 34, 3, false, true, true, false, 0, false},
        {"a hidden arm is not hit", BOP, 1, 6, 34, 2, false, false, true, true, 1, false},
    };
    for (const Case& k : cases) {
        Room& room = *g.curLevelData;
        room.finishedAction = false;
        room.damageLeftToTake = k.roomLeft;
        g.enemy->m_Health = k.health;
        armA.blocks = k.aBlocks;
        armA.cancels = k.aCancels;
        armB.cancels = k.bCancels;
        armA.isVisible = (k.touched & 1) != 0;
        armB.isVisible = k.touched == 3;
        armA.damageDealt = armB.damageDealt = 0;
        g.enemy->m_LastContactedColliders.clear();
        if (k.touched & 1) g.enemy->m_LastContactedColliders.push_back(&colliderA);
        if (k.touched & 2) g.enemy->m_LastContactedColliders.push_back(&colliderB);
        Enemy::TakeHitData hit;
        hit.damage = k.damage;
        hit.bopped = k.source == BOP;
        hit.doDamage = k.source == SPIKE ? &spike : k.source == EXPLOSION ? &blast : k.source == STRAY ? &stray : nullptr;
        g.OnHit(&hit);
        const bool passed = !hit.canceled && !hit.blocked;
        EXPECT_EQ(passed, k.counted) << k.what;
        EXPECT_EQ(hit.blocked, k.blocked) << k.what;
        EXPECT_FLOAT_EQ(room.DamageLeftToTake(), k.counted ? k.roomLeft - k.taken : k.roomLeft) << k.what;
        if (k.counted) {
            EXPECT_FLOAT_EQ(hit.damage, k.taken) << k.what;
            EXPECT_EQ(armA.damageDealt, armA.isVisible ? 1 : 0) << k.what;
        }
        EXPECT_EQ(room.FinishedAction(), k.counted && k.roomLeft - k.taken <= 0.0f) << k.what;
    }
}

TEST_F(GenieBossTest, TheBarShowsHalfSlotsRoundedToEvenAndPhaseOneWithoutThePhaseTwoPools)
{
    struct SlotCase {
        float total, without;
        int slots, slotsWithout;
    };
    const SlotCase slots[] = {{12, 12, 6, 6}, {13, 12, 6, 6}, {15, 11, 8, 6}, {16, 12, 8, 6}, {1, 3, 0, 2}};
    for (const SlotCase& k : slots) {
        const Room::BarSlots s = Room::BarSlotsFor(k.total, k.without);
        EXPECT_EQ(s.total, k.slots) << k.total;
        EXPECT_EQ(s.totalWithoutAddition, k.slotsWithout) << k.without;
    }
    struct ValueCase {
        float health;
        int phase;
        float phase2;
        int shown;
    };
    const ValueCase values[] = {{28, 1, 16, 12}, {16, 1, 16, 0}, {15.5f, 1, 12, 3}, {16, 2, 16, 16}, {10, 1, 16, -6}};
    for (const ValueCase& k : values) EXPECT_EQ(Room::BarValue(k.health, k.phase, k.phase2), k.shown) << k.health;
}

TEST_F(GenieBossTest, BadNewsTakesFromRoomTwoNoMoreThanItHasLeft)
{
    struct Case {
        const char* what;
        float left;
        float expectedLeft;
        float healthGivenBack;
        bool finished;
    };
    const Case cases[] = {
        {"room with plenty", 6, 3, 0, false},
        {"room with 2 left: capped", 2, 0, 1, true},
        {"spent room gives it all back", 0, 0, 3, true},
    };
    for (const Case& k : cases) {
        stage->levels.clear();
        AddArena();
        GenieBoss& g = MakeBoss(*stage->levels[1]);
        Room& room2 = *g.levelBattleData[1];
        room2.damageLeftToTake = k.left;
        room2.finishedAction = k.left <= 0.0f;
        const float health = g.enemy->m_Health - 3.0f;   // the falling object's own hit
        g.enemy->m_Health = health;
        g.OnHitByBadNews(3.0f);
        EXPECT_FLOAT_EQ(room2.DamageLeftToTake(), k.expectedLeft) << k.what;
        EXPECT_FLOAT_EQ(g.enemy->m_Health, health + k.healthGivenBack) << k.what;
        EXPECT_EQ(room2.FinishedAction(), k.finished) << k.what;
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

TEST_F(GenieBossTest, TheBopMemoryReactsToASecondBopWithin100Steps)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    stage->m_Timer = 1000;
    g.OnBopped();
    EXPECT_FALSE(g.ShouldEvadeBop());
    stage->m_Timer = 1099;
    g.OnBopped();
    EXPECT_TRUE(g.ShouldEvadeBop());
    stage->m_Timer = 1173;
    EXPECT_TRUE(g.ShouldEvadeBop());
    stage->m_Timer = 1174;
    EXPECT_FALSE(g.ShouldEvadeBop());
    stage->m_Timer = 1300;
    g.OnBopped();   // 201 after the last: no reaction
    EXPECT_FALSE(g.ShouldEvadeBop());
    g.EvadedBop();
    EXPECT_EQ(g.frameLastBopped, -1);
}

TEST_F(GenieBossTest, TheGenieFollowsTheHeroIntoARoomAppearsAndWaitsForItsStart)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    engine::LogCapture log;
    EnterRoom(g, 1);
    EXPECT_TRUE(In(g, GenieBoss::LampStart::Key));
    EXPECT_TRUE(g.levelBattleData[0]->FinishedAction());
    Tick(g, 3);
    // The hero drops into room 2: the genie vanishes, changes room and appears in its middle.
    stage->m_CurrentLevel = stage->levels[2];
    Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::Disappear::Key));
    int steps = 0;
    while (!In(g, GenieBoss::Appear::Key) && steps < 100) {
        Tick(g);
        ++steps;
    }
    ASSERT_TRUE(In(g, GenieBoss::Appear::Key));
    EXPECT_EQ(g.enemy->m_Level, stage->levels[2]);
    EXPECT_EQ(g.curLevelData, g.levelBattleData[1].get());
    EXPECT_TRUE(g.curLevelData->isEnvironmentActive);
    EXPECT_FALSE(g.levelBattleData[0]->isEnvironmentActive);
    EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_PASS_THROUGH);
    // Its centre at the room's middle: (-2236, -528).
    EXPECT_EQ(g.GetObject().Position(), (engine::Vec3{-2236.0f, -548.0f, 0.0f}));
    // The camera panning holds the count; 40 still steps later it goes on through Disappear.
    camera->m_Panning = true;
    for (int i = 0; i < 30; ++i) {
        ++stage->m_Timer;
        g.CameraPanStep();
    }
    camera->m_Panning = false;
    Tick(g, 39);
    EXPECT_TRUE(In(g, GenieBoss::Appear::Key));
    Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::Disappear::Key));
    steps = 0;
    while (In(g, GenieBoss::Disappear::Key) && steps < 100) {
        Tick(g);
        ++steps;
    }
    // The room's start state sends it on to a corner of the perimeter at once.
    EXPECT_TRUE(log.Contains("genie state: ElectricPairsStart"));
    EXPECT_TRUE(In(g, GenieBoss::Teleport::Key));
    EXPECT_TRUE(log.Contains("genie state: LampStart"));
    EXPECT_TRUE(log.Contains("genie state: ChangeLevel"));
    EXPECT_TRUE(log.Contains("genie state: Appear"));
    // Back to the finished start room: hidden and bodiless.
    stage->m_CurrentLevel = stage->levels[1];
    steps = 0;
    while (!In(g, GenieBoss::LevelCleared::Key) && steps < 100) {
        Tick(g);
        ++steps;
    }
    EXPECT_TRUE(In(g, GenieBoss::LevelCleared::Key));
    EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_NO_BODY);
}

TEST_F(GenieBossTest, ADefeatedRoomFlinchesDropsItsKeyFliesToTheMiddleTurnsTheStormOnAndIsCleared)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    AddClip(*g.Anim(), "hurt", 4, true);
    AddClip(*g.Anim(), "genie_storm", 12, false);
    AddClip(*g.Anim(), "appear", 4, false);
    EnterRoom(g, 1);
    stage->m_CurrentLevel = stage->levels[2];
    for (int i = 0; i < 600 && !In(g, GenieBoss::ElectricPairs::Key); ++i) Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::ElectricPairs::Key));
    Tick(g, 5);   // in sight on its corner
    ASSERT_NE(g.Anim()->GetCurrentAnimation(), "hidden");
    Room& room = *g.curLevelData;
    ASSERT_EQ(room.CageKeySpawnMode, Room::CAGE_KEY_SPAWN_MODE::FROM_GENIE);
    engine::LogCapture log;
    room.SetDamageLeftToTake(0.0f);
    Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::LevelDefeat::Key));
    EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "hurt");
    Tick(g, 49);
    EXPECT_TRUE(In(g, GenieBoss::LevelDefeat::Key));
    EXPECT_FALSE(room.rewardedCageKey);
    Tick(g);   // its 50th step: the key, then the flight
    EXPECT_TRUE(room.rewardedCageKey);
    EXPECT_TRUE(In(g, GenieBoss::Teleport::Key));
    int steps = 0;
    while (In(g, GenieBoss::Teleport::Key) && steps < 200) {
        Tick(g);
        ++steps;
    }
    EXPECT_GE(steps, GenieBoss::Teleport::kMinimumFrames);
    ASSERT_TRUE(In(g, GenieBoss::LevelTurnOnStorm::Key));
    // Placed with its centre on the room's middle, (-2236, -528).
    EXPECT_EQ(g.GetObject().Position(), (engine::Vec3{-2236.0f, -548.0f, 0.0f}));
    auto* storm = dynamic_cast<GenieBoss::LevelTurnOnStorm*>(g.genieStateMachine->GetCurrentState());
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "laugh");
    Tick(g, 51);
    EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "genie_storm");
    EXPECT_FALSE(storm->turnedOnStorm);   // the gesture's early frames bring nothing yet
    EXPECT_FALSE(room.environmentStateMachine && room.environmentStateMachine->IsInState(room.stormEnvironmentStateName));
    Tick(g, 10);
    EXPECT_TRUE(storm->turnedOnStorm);
    ASSERT_TRUE(room.environmentStateMachine);
    EXPECT_TRUE(room.environmentStateMachine->IsInState(room.stormEnvironmentStateName));
    Tick(g, 48);
    EXPECT_TRUE(In(g, GenieBoss::LevelTurnOnStorm::Key));
    Tick(g);   // step 110
    EXPECT_TRUE(In(g, GenieBoss::LevelLeave::Key));
    steps = 0;
    while (In(g, GenieBoss::LevelLeave::Key) && steps < 100) {
        Tick(g);
        ++steps;
    }
    EXPECT_TRUE(In(g, GenieBoss::LevelCleared::Key));
    EXPECT_GE(steps, GenieBoss::LevelLeave::kDisappearFrame + 1);
    EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_NO_BODY);
    for (const char* line : {"genie state: LevelDefeat", "genie state: Teleport", "genie state: LevelTurnOnStorm",
                             "genie state: LevelLeave", "genie state: LevelCleared"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
}

TEST_F(GenieBossTest, ARoomDefeatedWhileTheGenieIsHiddenShowsNoFlinchButStillGoesOnAtStep50)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    AddClip(*g.Anim(), "hurt", 4, true);
    EnterRoom(g, 1);
    stage->m_CurrentLevel = stage->levels[2];
    for (int i = 0; i < 600 && !In(g, GenieBoss::Teleport::Key); ++i) Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::Teleport::Key));   // out of sight on the way to a corner
    g.curLevelData->SetDamageLeftToTake(0.0f);
    Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::LevelDefeat::Key));
    EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "hidden");
    Tick(g, 49);
    EXPECT_TRUE(In(g, GenieBoss::LevelDefeat::Key));
    Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::Teleport::Key));
}

TEST_F(GenieBossTest, ARoomWithoutDataKeepsTheGenieHiddenUntilTheHeroReachesOne)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    EnterRoom(g, 1);
    engine::LogCapture log;
    stage->m_CurrentLevel = stage->levels[0];   // the side room: no record
    for (int i = 0; i < 60 && !In(g, GenieBoss::LevelCleared::Key); ++i) Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::LevelCleared::Key));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie: no data for side room"));
    EXPECT_EQ(g.curLevelData, nullptr);
    // The room-change test still runs: the hero going on takes the genie along.
    stage->m_CurrentLevel = stage->levels[3];
    for (int i = 0; i < 60 && !In(g, GenieBoss::Appear::Key); ++i) Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::Appear::Key));
    EXPECT_EQ(g.curLevelData, g.levelBattleData[2].get());
}

TEST_F(GenieBossTest, ATeleportArrivesNotBeforeStep26AndLandsTheCentreOnTheTarget)
{
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    EnterRoom(g, 1);
    struct Case {
        const char* what;
        engine::Vec3 from, to;
        int steps;   // steps in Teleport before the next state
    };
    const Case cases[] = {
        {"already there", {-2300, -500, 0}, {-2300, -500, 0}, 26},
        {"a short hop", {-2300, -500, 0}, {-2250, -500, 0}, 26},
        // 800 units at 16 a step: 50 steps.
        {"a long flight", {-2400, -500, 0}, {-1600, -500, 0}, 50},
    };
    for (const Case& k : cases) {
        auto* teleport = dynamic_cast<GenieBoss::Teleport*>(g.genieStateMachine->GetState(GenieBoss::Teleport::Key));
        auto* tp = dynamic_cast<GenieBoss::GenieBossState*>(g.genieStateMachine->GetCurrentState());
        tp->PositionCentredAtPos(k.from);
        teleport->SetTargetPos(k.to);
        teleport->SetNextState(std::string(GenieBoss::LevelCleared::Key));
        teleport->SetCheckForLevelChange(false);
        g.genieStateMachine->ChangeState(GenieBoss::Teleport::Key);
        int steps = 0;
        while (In(g, GenieBoss::Teleport::Key) && steps < 200) {
            Tick(g);
            ++steps;
        }
        EXPECT_EQ(steps, k.steps) << k.what;
        EXPECT_TRUE(In(g, GenieBoss::LevelCleared::Key)) << k.what;
        EXPECT_EQ(g.GetObject().Position(), (k.to - engine::Vec3{0.0f, 20.0f, 0.0f})) << k.what;
        EXPECT_TRUE(teleport->checkForLevelChange) << k.what;
    }
}

TEST_F(GenieBossTest, TheHeroTooCloseEndsTheAppearanceAndCornersHoldTheBodyBelowThem)
{
    struct Close {
        engine::Vec3 hero;
        bool tooClose;
    };
    const engine::Vec3 c{100.0f, 100.0f, 0.0f};
    const Close close[] = {{{100, 100, 0}, true}, {{180, 100, 0}, true}, {{181, 100, 0}, false}, {{20, 30, 0}, true},
                           {{20, 29, 0}, false},  {{100, 200, 0}, true}, {{100, 201, 0}, false}};
    for (const Close& k : close) {
        EXPECT_EQ(GenieBoss::Appear::IsPlayerTooClose(k.hero, c), k.tooClose) << k.hero.x << ", " << k.hero.y;
    }
    EXPECT_FLOAT_EQ(GenieBoss::TeleportToPerimeter::HeightOffsetAtCorner(-300, -300, -60), -56.0f);
    EXPECT_FLOAT_EQ(GenieBoss::TeleportToPerimeter::HeightOffsetAtCorner(-60, -300, -60), -84.0f);
    EXPECT_FLOAT_EQ(GenieBoss::TeleportToPerimeter::HeightOffsetAtCorner(-180, -300, -60), -70.0f);
}

TEST_F(GenieBossTest, TeleportSmokeWithoutItsPoolIsNamedOnceAndShowsNothing)
{
    // No shared pool in this world, so no smoke entry either.
    AddArena();
    GenieBoss& g = MakeBoss(*stage->levels[1]);
    engine::LogCapture log;
    for (int timer = 0; timer < 8; timer += 2) g.TeleportSmoke(timer, engine::Vec3{-2236.0f, -528.0f, 0.0f});
    EXPECT_EQ(log.Count("no pool \"genie smoke generic\""), 1);
}

// --- The perimeter movement and the fights that own one.

using Movement = GenieBoss::GenieBossState::PerimeterMovement;

class GeniePerimeterTest : public GenieBossTest {
protected:
    void SetUp() override
    {
        GenieBossTest::SetUp();
        AddArena();
        g = &MakeBoss(*stage->levels[1]);
        for (const char* clip : {"telegraph_shoot", "genie_tease", "appear", "hurt"}) AddClip(*g->Anim(), clip, 4, false);
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        // Room 2's record, the genie and its owner state there, stepped only by the test.
        g->curLevelData = g->levelBattleData[1].get();
        room = g->curLevelData;
        owner = dynamic_cast<GenieBoss::GenieBossState*>(g->genieStateMachine->GetState(GenieBoss::LevelCleared::Key));
        tl = Corner(Room::PERIMETER_INDEX_TL);
        br = Corner(Room::PERIMETER_INDEX_BR);
        centre = room->perimeterCentre;
    }
    engine::Vec3 Corner(int i) const
    {
        const engine::Vec2 c = room->perimeterCorners[i].position;
        return {c.x, c.y, 0.0f};
    }
    void HeroAt(engine::Vec3 p) { hero->GetObject().SetPosition(p); }
    // The hero a little off the centre towards a corner's quadrant.
    engine::Vec3 Quadrant(int corner) const
    {
        const engine::Vec3 c = Corner(corner);
        return centre + (c - centre) * 0.5f;
    }

    // The hero drops from the start room into room 2, an elec_pair room; the genie follows him there.
    void FollowIntoRoomTwo()
    {
        EnterRoom(*g, 1);
        HeroAt(Quadrant(Room::PERIMETER_INDEX_BL));
        stage->m_CurrentLevel = stage->levels[2];
        for (int i = 0; i < 400 && !In(*g, GenieBoss::ElectricPairs::Key); ++i) Tick(*g);
    }

    GenieBoss* g = nullptr;
    Player* hero = nullptr;
    Room* room = nullptr;
    GenieBoss::GenieBossState* owner = nullptr;
    engine::Vec3 tl{}, br{}, centre{};
};

// Into the arena through the lamp, the hero's input is held for the move; the lamp's start gives it back.
TEST_F(GeniePerimeterTest, TheLampsStartGivesTheHeroBackHisInput)
{
    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    hero->SetUpPlayer(&input, 1);
    input.DisableInput(std::string(GenieBoss::LampStart::kTransitionLock));
    ASSERT_TRUE(input.DisabledInput());
    EnterRoom(*g, 1);
    EXPECT_TRUE(In(*g, GenieBoss::LampStart::Key));
    EXPECT_FALSE(input.DisabledInput()) << "\"disable_input_during_transition\" released";
}

TEST_F(GeniePerimeterTest, TheBodyHangs56BelowThePointAtTheBottomAnd84AtTheTop)
{
    struct Case {
        float y, offset;
    };
    const Case cases[] = {{-300, -56}, {-60, -84}, {-180, -70}, {-400, -56}, {0, -84}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(Movement::GetHeightOffset(k.y, -60, -300), k.offset) << k.y;
    // Built where the teleport leaves it below a corner, the point lies on that corner: 56 above the body
    // at the bottom, 84 at the top.
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TL));
    Movement m(*owner, br + engine::Vec3{0.0f, -56.0f, 0.0f}, false, 1, -1);
    EXPECT_FLOAT_EQ(m.virtualPosLast.y, br.y);
    EXPECT_EQ(g->GetObject().Position(), (br + engine::Vec3{0.0f, -56.0f, 0.0f}));
    const engine::Vec3 tr = Corner(Room::PERIMETER_INDEX_TR);
    HeroAt(Quadrant(Room::PERIMETER_INDEX_BL));
    Movement top(*owner, tr + engine::Vec3{0.0f, -84.0f, 0.0f}, false, 1, -1);
    EXPECT_NEAR(top.virtualPosLast.y, tr.y, 0.01f);
    // There it is already at its target: it stays on the corner and bobs up and down.
    top.UpdateMovement(0.02f);
    EXPECT_EQ(top.virtualPosLast, tr);
    EXPECT_FLOAT_EQ(top.curSpeed, 0.0f);
    EXPECT_TRUE(g->isBobbingY);
}

TEST_F(GeniePerimeterTest, TheTargetIsTheCornerOppositeTheHeroAndFollowsHimOnlyAfterTwentyStepsAway)
{
    HeroAt(Quadrant(Room::PERIMETER_INDEX_BL));
    Movement m(*owner, tl + engine::Vec3{0, -84, 0}, false, 1, -1);
    const engine::Vec3 tr = Corner(Room::PERIMETER_INDEX_TR);
    const engine::Vec3 bl = Corner(Room::PERIMETER_INDEX_BL);
    EXPECT_EQ(m.currentTargetPos, tr);
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TR));
    for (int i = 1; i < 20; ++i) {
        m.UpdateTargetPosition(false);
        EXPECT_EQ(m.currentTargetPos, tr) << i;
    }
    m.UpdateTargetPosition(false);
    EXPECT_EQ(m.currentTargetPos, bl);
    // Crossing back within 20 steps leaves it, and the count starts again.
    HeroAt(Quadrant(Room::PERIMETER_INDEX_BL));
    for (int i = 0; i < 15; ++i) m.UpdateTargetPosition(false);
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TR));
    m.UpdateTargetPosition(false);
    HeroAt(Quadrant(Room::PERIMETER_INDEX_BL));
    for (int i = 0; i < 19; ++i) m.UpdateTargetPosition(false);
    EXPECT_EQ(m.currentTargetPos, bl);
    m.UpdateTargetPosition(false);
    EXPECT_EQ(m.currentTargetPos, tr);
}

TEST_F(GeniePerimeterTest, WithTheHeroInTheWayTheGenieGoesTheLongWayRound)
{
    const engine::Vec3 topMiddle{centre.x, tl.y, 0.0f};
    const engine::Vec3 rightMiddle{br.x, centre.y, 0.0f};
    const engine::Vec3 leftMiddle{tl.x, centre.y, 0.0f};
    struct Case {
        const char* what;
        engine::Vec3 hero;
        bool clockwise;
    };
    // From the top's middle to the bottom-right corner the short way is clockwise.
    const Case cases[] = {
        {"hero on the far side", leftMiddle + engine::Vec3{20, 0, 0}, true},
        {"hero on the short way", rightMiddle - engine::Vec3{20, 0, 0}, false},
        {"hero beyond the target", Corner(Room::PERIMETER_INDEX_BL) + engine::Vec3{20, 20, 0}, true},
    };
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TL));
    Movement m(*owner, topMiddle + engine::Vec3{0, -84, 0}, false, 1, -1);
    for (const Case& k : cases) {
        HeroAt(k.hero);
        m.virtualPosLast = topMiddle;
        m.currentTargetPos = br;
        EXPECT_EQ(m.GetShouldGoClockwise(), k.clockwise) << k.what;
    }
}

TEST_F(GeniePerimeterTest, ItBrakesBeforeTurningAndSnapsOntoItsCornerWhereItBobsUpAndDown)
{
    // On the bottom side's middle, the hero above on the right: the target is the bottom-left corner,
    // clockwise (leftwards along the bottom).
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TR));
    const engine::Vec3 bottomMiddle{centre.x, br.y, 0.0f};
    const engine::Vec3 bl = Corner(Room::PERIMETER_INDEX_BL);
    Movement m(*owner, bottomMiddle + engine::Vec3{0, -56, 0}, false, 1, -1);
    ASSERT_TRUE(m.HasRoom());
    ASSERT_EQ(m.virtualPosLast, bottomMiddle);
    ASSERT_EQ(m.currentTargetPos, bl);
    ASSERT_TRUE(m.goingClockwiseLast);
    // Going the wrong way fast: it keeps going that way while it slows.
    m.goingClockwiseLast = false;
    m.curSpeed = 150.0f;
    m.UpdateMovement(0.02f);
    EXPECT_FALSE(m.goingClockwiseLast);
    EXPECT_FLOAT_EQ(m.curSpeed, 120.0f);
    EXPECT_GT(m.virtualPosLast.x, bottomMiddle.x);   // anticlockwise on the bottom side: rightwards
    int steps = 1;
    while (!m.goingClockwiseLast && steps < 100) {
        m.UpdateMovement(0.02f);
        ++steps;
    }
    EXPECT_TRUE(m.goingClockwiseLast);
    EXPECT_LE(m.curSpeed, Movement::minSpeedBeforeAllowedTurn);
    EXPECT_EQ(steps, 16);   // 150 x 0.8^n is 5 or less first at n = 16
    // At its corner it stops on it and bobs up and down.
    for (int i = 0; i < 4000 && m.virtualPosLast != bl; ++i) m.UpdateMovement(0.02f);
    ASSERT_EQ(m.virtualPosLast, bl);
    m.UpdateMovement(0.02f);
    EXPECT_EQ(m.virtualPosLast, bl);
    EXPECT_FLOAT_EQ(m.curSpeed, 0.0f);
    EXPECT_TRUE(g->isBobbingY);
    EXPECT_FALSE(g->isBobbingX);
    // On a side going up or down it bobs sideways.
    HeroAt(Quadrant(Room::PERIMETER_INDEX_BR));
    m.UpdateTargetPosition(true);
    m.virtualPosLast = engine::Vec3{bl.x, centre.y, 0.0f};
    m.sideLast = m.GetSideFromPosition(m.virtualPosLast);
    m.goingClockwiseLast = m.GetShouldGoClockwise();
    m.curSpeed = 100.0f;
    m.UpdateMovement(0.02f);
    EXPECT_GT(m.virtualPosLast.y, centre.y);   // up the left side towards the top-left corner
    EXPECT_TRUE(g->isBobbingX);
    EXPECT_FALSE(g->isBobbingY);
}

TEST_F(GeniePerimeterTest, TheFirstShotComesOnThe176thCallAtTheEarliestOrTheSetTimePlus25)
{
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TL));
    // No first-shot time: the first call draws the cooldown.
    for (int seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(seed);
        Movement m(*owner, br + engine::Vec3{0, -56, 0}, false, 1, -1);
        int shotOn = 0;
        for (int call = 1; call <= 300 && !shotOn; ++call) {
            m.UpdateShootProjectiles();
            if (call > 1 && m.shootProjectileCooldownFrames == 0) shotOn = call;
        }
        EXPECT_GE(shotOn, 176) << seed;
        EXPECT_LE(shotOn, 225) << seed;
        EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "shoot") << seed;
    }
    // First shot at 5: the telegraph on the 5th call, the shot on the 30th.
    Movement m(*owner, br + engine::Vec3{0, -56, 0}, false, 1, 5);
    g->PlayAnim("idle");
    for (int call = 1; call <= 30; ++call) {
        m.UpdateShootProjectiles();
        if (call == 4) {
            EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "idle");
        }
        if (call == 5 || call == 29) {
            EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "telegraph_shoot") << call;
        }
    }
    EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "shoot");
}

TEST_F(GeniePerimeterTest, TheTeasePlaysOnlyWhenAllowedAtMostOncePerCycleBetween125And179)
{
    HeroAt(Quadrant(Room::PERIMETER_INDEX_TL));
    for (bool tease : {false, true}) {
        engine::Random::InitState(9);
        Movement m(*owner, br + engine::Vec3{0, -56, 0}, tease, 1, -1);
        int teases = 0, cycles = 0, inCycle = 0;
        g->PlayAnim("idle");
        for (int call = 0; call < 4000; ++call) {
            m.UpdateShootProjectiles();
            if (g->Anim()->GetCurrentAnimation() == "genie_tease") {
                ++teases;
                ++inCycle;
                EXPECT_GE(m.shootProjectileCooldownFrames, 125);
                EXPECT_LE(m.shootProjectileCooldownFrames, 179);
                g->PlayAnim("idle");
            }
            if (m.shootProjectileCooldownFrames == 0) {
                EXPECT_LE(inCycle, 1);
                inCycle = 0;
                ++cycles;
            }
        }
        EXPECT_GE(cycles, 15);
        if (tease) {
            EXPECT_GT(teases, 0);   // 65 % a cycle
        } else {
            EXPECT_EQ(teases, 0);
        }
    }
}

TEST_F(GeniePerimeterTest, ShotsAimAtTheHeroWithin75DegreesOfTheFacingAndFanBy35)
{
    auto degrees = [](engine::Vec2 d) { return std::atan2(d.y, d.x) * 57.29577951f; };
    struct Case {
        const char* what;
        engine::Vec3 hero;
        bool right;
        int shots;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {"ahead", {100, 0, 0}, true, 1, {0}},
        {"up ahead", {100, 100, 0}, true, 1, {45}},
        {"straight above", {0, 100, 0}, true, 1, {75}},
        {"behind", {-100, 0, 0}, true, 1, {75}},
        {"behind and low", {-100, -1, 0}, true, 1, {-75}},
        {"ahead, facing left", {-100, 0, 0}, false, 1, {180}},
        {"three ahead", {100, 0, 0}, true, 3, {-35, 0, 35}},
        {"three at the clamp", {0, -100, 0}, true, 3, {-110, -75, -40}},
    };
    for (const Case& k : cases) {
        const std::vector<engine::Vec2> dirs = Movement::ShotDirections({0, 0, 0}, k.hero, k.right, k.shots);
        ASSERT_EQ(dirs.size(), k.angles.size()) << k.what;
        for (size_t i = 0; i < dirs.size(); ++i) {
            float a = degrees(dirs[i]);
            if (k.angles[i] == 180 && a < 0) a += 360;
            EXPECT_NEAR(a, k.angles[i], 0.01) << k.what << " " << i;
        }
    }
}

TEST_F(GeniePerimeterTest, TheElecPairRoomsGenieFliesToACornerHoldsStillAndShootsOnlyAfter200StepsInTheRoom)
{
    engine::LogCapture log;
    FollowIntoRoomTwo();
    ASSERT_TRUE(In(*g, GenieBoss::ElectricPairs::Key));
    for (const char* state : {"ElectricPairsStart", "TeleportToPerimeter", "Teleport"})
        EXPECT_TRUE(log.Contains(std::string("genie state: ") + state)) << state;
    auto* fight = dynamic_cast<GenieBoss::ElectricPairs*>(g->genieStateMachine->GetCurrentState());
    ASSERT_NE(fight->perimeterMovement, nullptr);
    EXPECT_EQ(g->currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_DEFAULT);
    // Its first 20 steps it holds still.
    const engine::Vec3 arrived = fight->perimeterMovement->virtualPosLast;
    Tick(*g, 19);
    EXPECT_EQ(fight->perimeterMovement->virtualPosLast, arrived);
    Tick(*g, 2);
    EXPECT_NE(fight->perimeterMovement->virtualPosLast, arrived);
    // No shot is drawn before the genie has been 200 steps in the room.
    while (g->TimeInCurrentLevelFrames() < GenieBoss::ElectricPairs::delayShootingTimeFrames - 1) {
        Tick(*g);
        ASSERT_EQ(fight->perimeterMovement->shootProjectileCooldownFrames, 0) << g->TimeInCurrentLevelFrames();
    }
    Tick(*g, 2);
    EXPECT_GE(fight->perimeterMovement->shootProjectileCooldownFrames, 170);
    // A hit speeds it up for 50 steps.
    Enemy::TakeHitData hit;
    hit.damage = 1;
    hit.bopped = true;
    g->OnHit(&hit);
    EXPECT_EQ(fight->perimeterMovement->speedUpTimerTimerFrames, GenieBoss::ElectricPairs::kSpeedUpOnHitFrames);
    // The shot: a bolt of room 2 leaves.
    GenieBossProjectile::RegisterTemplate();
    Tick(*g, 260);
    EXPECT_TRUE(log.Contains("genie: bolt fired from room 2"));
}

TEST_F(GeniePerimeterTest, AHitInTheSpoutRoomMakesTheGenieFlinchVanishAndComeBackAtAnotherCorner)
{
    FollowIntoRoomTwo();
    g->genieStateMachine->ChangeState(GenieBoss::SpoutStart::Key);
    for (int i = 0; i < 200 && !In(*g, GenieBoss::Spout::Key); ++i) Tick(*g);
    ASSERT_TRUE(In(*g, GenieBoss::Spout::Key));
    Enemy::TakeHitData hit;
    hit.damage = 1;
    hit.bopped = true;
    g->OnHit(&hit);
    ASSERT_TRUE(In(*g, GenieBoss::HurtOnPerimeter::Key));
    EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "hurt");
    Tick(*g, 34);
    EXPECT_EQ(g->currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_DEFAULT);   // still hittable
    Tick(*g);
    EXPECT_EQ(g->currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_PASS_THROUGH);
    Tick(*g, 8);
    EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "hidden");
    Tick(*g, 19);
    EXPECT_TRUE(In(*g, GenieBoss::HurtOnPerimeter::Key));
    Tick(*g);
    EXPECT_TRUE(In(*g, GenieBoss::Teleport::Key));
    for (int i = 0; i < 200 && !In(*g, GenieBoss::Spout::Key); ++i) Tick(*g);
    EXPECT_TRUE(In(*g, GenieBoss::Spout::Key));
}

} // namespace

namespace {

// The genie beaten through its shipped template: the last pool emptied kills it, its room runs the
// genie's own ending (the snap, then the owl's thumbs-up) and the way back puts the hero's stage in
// the genie's side room, not in the arena and not in another boss's ending.
TEST_F(GenieBossTest, TheLastPoolEmptiedPlaysTheGeniesOwnEndingAndGoesBackToTheSideRoom)
{
    BossDeathControl::RegisterTemplate();
    GenieBoss::RegisterTemplates();
    AddArena();
    Level& side = *stage->levels[0];
    side.m_IsSideRoom = true;
    side.m_SideRoomInfo.element = KeyElement::GENIE;
    const int savedStage = StageController::Stage;
    StageController::Stage = 1;
    std::vector<std::string> events;
    const auto snapToken = BossDeathControl::Genie_OnSnapFingersEvent.AddListener([&events] { events.push_back("snap"); });
    const auto owlToken = BossDeathControl::Genie_OnOwlCelebrateEvent.AddListener([&events] { events.push_back("owl"); });
    DefeatBranchLinks::Get().genieTeleportBack = [] { GenieBossAreaGenerator::TeleportBack(); };

    Level& start = *stage->levels[1];
    engine::SceneObject& root =
        engine::Templates::Instantiate(std::string(GenieBoss::kTemplate), start.GetObject().Position(), &start.GetObject());
    GenieBoss& g = *root.GetComponent<GenieBoss>();
    BossRoomEvents& room = *root.GetComponent<BossRoomEvents>();
    ASSERT_NE(g.enemy, nullptr);
    if (!room.m_Level) room.m_Level = &start;
    g.enemy->Init(&start, false);
    EnterRoom(g, 2);
    ASSERT_NE(g.curLevelData, nullptr);
    // Every other pool already spent: room 2's is the last.
    std::shared_ptr<Room> last;
    for (const auto& d : g.levelBattleData) {
        if (d.get() == g.curLevelData) {
            last = d;
        } else {
            d->damageLeftToTake = 0.0f;
        }
    }
    ASSERT_NE(last, nullptr);
    last->damageLeftToTake = 2.0f;
    g.enemy->m_Health = 2.0f;

    int steps = 0;
    while (!room.m_Defeated && steps++ < 400) {
        // Open to hits as in its vulnerable moments: its default body, which carries the hurtbox.
        g.SetBodyShape(GenieBoss::BODY_SHAPE_DEFAULT);
        g.enemy->TakeHit(true, 1.0f, nullptr, nullptr, false, true, false, nullptr, nullptr);
        Tick(g, 5);
    }
    ASSERT_TRUE(room.m_Defeated) << "the last pool emptied beats the genie ";
    EXPECT_FLOAT_EQ(last->DamageLeftToTake(), 0.0f);
    EXPECT_EQ(room.m_DeathPrefab, std::string(GenieBoss::kDefeatTemplate));
    engine::SceneObject* sequence = room.m_DeathObject.Get();
    ASSERT_NE(sequence, nullptr);
    BossDeathControl* control = sequence->GetComponent<BossDeathControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->m_BossAnimation, BossDeathControl::BossAnimation::Genie);
    EXPECT_FALSE(control->m_UsePlayerFall) << "the arena has no room below";

    steps = 0;
    while (BossDeathControl::Instance && steps++ < 4000) {
        BossDeathControl& c = *BossDeathControl::Instance;
        if (c.Phase() == 1 && TimeScaleBypass::IsHeld(BossDeathControl::kFreezeId)) {
            c.FixedUpdateStep();
        } else {
            StepFixed();
        }
    }
    EXPECT_EQ(BossDeathControl::Instance, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"snap", "owl"}));
    EXPECT_TRUE(room.m_DefeatSequenceDone);
    EXPECT_EQ(stage->m_CurrentLevel, &side) << "the hero is back in the genie's side room";

    BossDeathControl::Genie_OnSnapFingersEvent.RemoveListener(snapToken);
    BossDeathControl::Genie_OnOwlCelebrateEvent.RemoveListener(owlToken);
    DefeatBranchLinks::Get() = DefeatBranchLinks::Hooks{};
    StageController::Stage = savedStage;
    engine::Destroy(&root);
    StepFixed();
}

} // namespace
