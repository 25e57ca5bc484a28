// The super skeleton built from its template in a headless room: its role, health and states by
// theme and quest, the maze's start room, the idle choice of a tier without moves, the freeze of a
// deactivated level, spikes, the lantern's anchors, and the slam's trail flames and the flash going.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "bosses/genie_superskeleton/shared/Bullet.hpp"
#include "bosses/genie_superskeleton/shared/BulletMetaPattern.hpp"
#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonBulletOrigin.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonLanternGlow.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonShockwave.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {

using Skeleton = Enemies::Super_Skeleton::SuperSkeleton;
namespace SkRules = Enemies::Super_Skeleton::Rules;

// Saves and tests give a quest stage as a place in this list, not as its number: index 1 is stage
// 10 and index 3 is stage 30. Index 5 is one past the last of the five entries and stands for a
// completed quest.
constexpr std::string_view kSkeletonQuests = R"({"version": 1, "quests": [
  {"id": "SUPER_SKELETON", "stages": [{"number": 0}, {"number": 10}, {"number": 20}, {"number": 30}, {"number": 40}],
   "facts": ["ENCOUNTERED_IN_TIER_ONE", "ENCOUNTERED_IN_TIER_THREE"]},
  {"id": "PATH_OF_THE_DEAD", "stages": [{"number": 0}, {"number": 10}], "facts": ["UNLEASHED_SUPER_SKELETON"]}]})";

// Shared ground for the tests: a world with a stage controller and a camera, into which a test
// puts a Room() and then a Spawn(). The theme, the save and the quest catalogue are static and
// outlive the world, so SetUp prepares them and TearDown puts them back.
class SuperSkeletonTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // A fixed seed keeps random choices alike from run to run, which the exact step counts
        // below depend on.
        engine::Random::InitState(3);
        // The skeleton's role follows the saved quest stage, so a stage left in the save would
        // change what the next test spawns.
        SaveManager::ResetForTests();
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(kSkeletonQuests, "skeleton quests"));
        Skeleton::RegisterTemplates();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.AddComponent<CameraController>();
        // Kept before the first Spawn() overwrites the static theme, so that TearDown can restore
        // the value found here.
        savedTheme = StageController::Theme;
    }
    void TearDown() override
    {
        StageController::Theme = savedTheme;
        // Forgotten, not emptied: a later test's first use loads the shipped quests again.
        Quests::QuestCatalogue::Unload();
        // Drops the quest stages and facts this test saved, so they do not reach the next one.
        SaveManager::ResetForTests();
    }

    // A bare level with no tile grid and no way points, made the stage's current level. Calling it
    // again replaces the current level but leaves the earlier room in the world, so tests that
    // loop destroy theirs first. The special type must be known here, because the skeleton takes
    // its role from it when it spawns.
    Level& Room(SpecialRoomType special = SpecialRoomType::NONE)
    {
        engine::SceneObject& o = world.CreateObject("skeleton room");
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = "skeleton room";
        level.m_Width = 40;
        level.m_Height = 22;
        level.m_SpecialType = special;
        stage->m_CurrentLevel = &level;
        return level;
    }
    // Theme and quest stage are written before the template is instantiated, since role, health
    // and registered moves are settled during the spawn. The skeleton hangs under the level's
    // object, so destroying the level removes it too.
    Skeleton& Spawn(ThemeId theme, Level& level, std::optional<int> questStage = std::nullopt)
    {
        StageController::Theme = theme;
        // Without a value the saved stage is left as it is, so nullopt means "no quest" only on a
        // freshly reset save.
        if (questStage) SaveManager::SetInt("QUEST_SUPER_SKELETON_STAGE", *questStage);
        engine::SceneObject& o = engine::Templates::Instantiate(Skeleton::kTemplate, {100.0f, -200.0f, 0.0f}, &level.GetObject());
        Skeleton* s = o.GetComponent<Skeleton>();
        s->enemy->Init(&level, true);
        // One step runs before the caller gets the skeleton, so step counts in the tests start
        // after this one.
        StepFixed();
        return *s;
    }
    // Points into an object the world owns; Room() and several tests change its current level,
    // timer or hero through it.
    StageController* stage = nullptr;
    ThemeId savedTheme{};
};

// Spawns one skeleton per theme and quest stage and checks everything the spawn decides: role,
// health, health bar, registered moves, first state and first body shape.
TEST_F(SuperSkeletonTest, RoleHealthAndStatesFollowThemeAndQuest)
{
    struct Case {
        const char* label;
        ThemeId theme;
        std::optional<int> questStage;
        Quests::QuestId role;
        float health;   // from the template's 30
        bool bar;
        bool throwMove;
        bool slam;
        bool bulletHell;
    };
    // The themes stand for tiers: mushroom 1, smelt works 2, hive 3, castle 4. The throw appears
    // from tier 2, the slam from tier 3 and the bullet hell at tier 4. Against the template's 30
    // health, the hive case loses 6, the castle case gains 6 and the smelt works case loses 8.
    const std::vector<Case> cases = {
        {"hive, no quest: the weaker skeleton", ThemeId::HIVE, std::nullopt, Quests::QuestId::NONE, 24.0f, false, true, true, false},
        {"mushroom, quest at its start", ThemeId::MUSHROOM, 0, Quests::QuestId::SUPER_SKELETON, 30.0f, true, false, false, false},
        {"castle, quest running: + 6", ThemeId::DK_CASTLE, 3, Quests::QuestId::SUPER_SKELETON, 36.0f, true, true, true, true},
        {"smelt works, quest complete", ThemeId::SMELT_WORKS, 5, Quests::QuestId::NONE, 22.0f, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Needed in each round: the castle's stage 3 would otherwise still be saved when a later
        // case starts.
        SaveManager::ResetForTests();
        // Opened before the spawn, because the role is logged while the skeleton is being set up.
        engine::LogCapture log;
        Level& level = Room();
        Skeleton& s = Spawn(c.theme, level, c.questStage);
        EXPECT_EQ(s.currentQuestBehaviour, c.role) << c.label;
        EXPECT_TRUE(log.Contains("super skeleton role: " + std::string(SkRules::RoleName(c.role)))) << c.label;
        EXPECT_FLOAT_EQ(s.enemy->m_Health, c.health) << c.label;
        EXPECT_EQ(s.useHealthBar, c.bar) << c.label;
        // GetState gives null for a key that was not registered, so the comparison tells whether
        // this tier has the move at all.
        EXPECT_EQ(s.stateMachine->GetState(SkRules::StateKey("SuperSlamLand")) != nullptr, c.slam) << c.label;
        EXPECT_EQ(s.stateMachine->GetState(SkRules::StateKey("BulletHell")) != nullptr, c.bulletHell) << c.label;
        EXPECT_EQ(s.stateMachine->GetState(SkRules::StateKey("ThrowProjectiles")) != nullptr, c.throwMove) << c.label;
        // A move adds a single start state however many states it runs through: the castle case
        // expects 1 + 1 + 1 = 3, the mushroom case 0.
        EXPECT_EQ(s.moveStartStates.size(), (c.throwMove ? 1u : 0u) + (c.slam ? 1u : 0u) + (c.bulletHell ? 1u : 0u)) << c.label;
        EXPECT_EQ(s.CurrentStateName(), "BonePile") << c.label;
        // A skeleton without a shape yields an empty name, so the check fails with its label
        // instead of reading through null.
        EXPECT_EQ(s.currentBodyShape ? s.currentBodyShape->GetName() : std::string(), Skeleton::BODY_SHAPE_BONE_PILE) << c.label;
        // Takes the skeleton along with its room; the step after it runs before the next case
        // builds its own.
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
}

// The room's type wins over the save: quest stage 1 is set here, yet the role is that of the maze
// and not of the skeleton's own quest.
TEST_F(SuperSkeletonTest, TheMazeStartRoomHoldsAnInvincibleFigure)
{
    Level& level = Room(SpecialRoomType::MAZE_START);
    Skeleton& s = Spawn(ThemeId::HIVE, level, 1);
    EXPECT_EQ(s.currentQuestBehaviour, Quests::QuestId::PATH_OF_THE_DEAD);
    // The maze's data for this room must point at this very object, not merely at some skeleton.
    EXPECT_EQ(MazeRoom::Of(level).m_SuperSkeleton.Get(), &s.GetObject());
    EXPECT_TRUE(s.enemy->m_Invincible);
    EXPECT_EQ(s.currentBodyShape->GetName(), Skeleton::BODY_SHAPE_PASS_THROUGH);
    // It waits for the maze, not for the hero.
    s.enemy->m_WithinReactingZone = true;
    // In an ordinary room two steps with the hero near are enough for the rise, so 20 quiet steps
    // show that aggro is ignored here.
    StepFixed(20);
    EXPECT_EQ(s.CurrentStateName(), "BonePile");
    s.OnRevealedInPathOfTheDead();
    StepFixed(2);
    EXPECT_EQ(s.CurrentStateName(), "RiseTele");
}

TEST_F(SuperSkeletonTest, TheMazeFigureLeavesAfterItsRiseAndNeverFights)
{
    Level& level = Room(SpecialRoomType::MAZE_START);
    Skeleton& s = Spawn(ThemeId::HIVE, level, 1);
    // The figure destroys itself during the loop. The handle then gives null, while the reference
    // s must not be touched any more.
    engine::Handle<engine::SceneObject> figure(&s.GetObject());
    engine::LogCapture log;
    s.OnRevealedInPathOfTheDead();
    // Ends at the figure's removal, or after 200 steps (4 s at 0.02 s a step) so that a figure
    // that stays fails the test instead of hanging it.
    for (int step = 0; step < 200 && figure.Get(); ++step) StepFixed();
    EXPECT_EQ(figure.Get(), nullptr) << "it rises, skips its talk (no box here) and leaves";
    EXPECT_TRUE(log.Contains("super skeleton state: Rise"));
    EXPECT_TRUE(log.Contains("super skeleton state: JumpOffscreen"));
    EXPECT_FALSE(log.Contains("super skeleton state: Idle")) << "it never fights";
}

TEST_F(SuperSkeletonTest, TheBonePileRisesOnAggroAndWaitsItsPauseAfterwards)
{
    struct Case {
        const char* label;
        bool ambushRoom, ambushActive, heroNear, inCurrentLevel;
        bool rises;
    };
    // The last two cases belong together: in an ambush room a near hero does not wake the pile,
    // and once the ambush is active the pile rises even with the hero away.
    const std::vector<Case> cases = {
        {"hero near, in its level", false, false, true, true, true},
        {"hero near, another level current", false, false, true, false, false},
        {"hero away", false, false, false, true, false},
        {"ambush room waiting, hero near", true, false, true, true, false},
        {"ambush started", true, true, false, true, true},
    };
    for (const Case& c : cases) {
        Level& level = Room();
        Skeleton& s = Spawn(ThemeId::HIVE, level);
        level.m_IsAmbushRoom = c.ambushRoom;   // (the level's own start sets them from its cells)
        level.m_AmbushIsActivated = c.ambushActive;
        // Room() made this level current; clearing that stands for a hero who is in some other
        // level.
        if (!c.inCurrentLevel) stage->m_CurrentLevel = nullptr;
        s.enemy->m_WithinReactingZone = c.heroNear;
        StepFixed(2);
        EXPECT_EQ(s.CurrentStateName() == "RiseTele", c.rises) << c.label << " (" << s.CurrentStateName() << ")";
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
    // Once risen, the pile waits the tier's pause (0.56 s in tier 3: 28 steps) although the hero stays near.
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::HIVE, level);
    s.enemy->m_WithinReactingZone = true;
    StepFixed(2);
    ASSERT_EQ(s.CurrentStateName(), "RiseTele");
    // Puts the risen skeleton back into its pile with the hero still in the zone, so the pause is
    // all that can hold it down.
    s.stateMachine->ChangeState(SkRules::StateKey("BonePile"));
    // 27 steps are 0.54 s, one step short of the pause of 28. The two steps after the check bring
    // it to 29, past the pause.
    StepFixed(27);
    EXPECT_EQ(s.CurrentStateName(), "BonePile");
    StepFixed(2);
    EXPECT_EQ(s.CurrentStateName(), "RiseTele");
    // A reset forgets the aggro but not the first rise: it waits for the hero and for the pause.
    s.OnReset();
    s.enemy->m_WithinReactingZone = false;
    // 40 steps are well over the pause of 28, so what keeps it down here is the missing hero and
    // not the pause.
    StepFixed(40);
    EXPECT_EQ(s.CurrentStateName(), "BonePile");
}

// The fact depends on two things at once, the skeleton being the quest's own and the tier being 1
// or 3; the last two cases each take one of them away.
TEST_F(SuperSkeletonTest, TheFirstQuestRiseRecordsItsTierFact)
{
    struct Case {
        const char* label;
        ThemeId theme;
        std::optional<int> questStage;
        bool tierOne, tierThree;
    };
    const std::vector<Case> cases = {
        {"quest, tier 1", ThemeId::MUSHROOM, 0, true, false},
        {"quest, tier 3", ThemeId::HIVE, 2, false, true},
        {"quest, tier 2: no fact", ThemeId::WATER, 1, false, false},
        {"weaker skeleton: no fact", ThemeId::MUSHROOM, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // Facts stay in the save, so tier 1's fact from the first case would make the next case
        // fail.
        SaveManager::ResetForTests();
        Level& level = Room();
        Skeleton& s = Spawn(c.theme, level, c.questStage);
        // Enters the rise directly and runs no step before the checks, so the fact has to be
        // recorded on entering the state.
        s.stateMachine->ChangeState(SkRules::StateKey("Rise"));
        const Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::SUPER_SKELETON);
        EXPECT_EQ(quest.IsFact("ENCOUNTERED_IN_TIER_ONE"), c.tierOne) << c.label;
        EXPECT_EQ(quest.IsFact("ENCOUNTERED_IN_TIER_THREE"), c.tierThree) << c.label;
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
}

TEST_F(SuperSkeletonTest, BadLanternAndShapeDataAreNamed)
{
    // The shipped values carry all ten shapes; values without two are named.
    EXPECT_TRUE(Skeleton::MissingBodyShapes(engine::Templates::Values(Skeleton::kTemplate)).empty());
    std::string error;
    const std::optional<engine::Value> partial = engine::Value::Parse(
        R"({"bodyShapes": {"default": {}, "default harmless": {}, "dialogue": {}, "jump": {}, "jump crouch": {},
            "jump harmless": {}, "lantern slam tel": {}, "bone pile": {}}})", &error);
    ASSERT_TRUE(partial) << error;
    // The comparison covers order as well as content: the missing names must come in the order
    // given here.
    EXPECT_EQ(Skeleton::MissingBodyShapes(*partial), (std::vector<std::string>{"lantern slam end", "pass through"}));
    // A lantern without its tier's clip shows tier 1, logged.
    engine::SceneObject& o = world.CreateObject("lantern");
    o.AddComponent<engine::SpriteRenderer>();
    Animated& lamp = o.AddComponent<Animated>();
    Animated::ANIMATION one;
    one.name = "super_skeleton_lamp_t1";
    one.sprites.resize(2);
    lamp.AddAnimation(std::move(one));
    // An animation helper without a skeleton around it; the lamp is the one part it is given.
    Enemies::Super_Skeleton::SuperSkeletonAnimation anim;
    anim.lanternAnimated = &lamp;
    engine::LogCapture log;
    anim.SetCurrentLanternTier(3);
    // The tier asked for is kept although another clip is shown, so the number and the picture can
    // differ: tier 3 with the clip of tier 1.
    EXPECT_EQ(anim.CurrentLanternTier(), 3);
    EXPECT_EQ(lamp.GetCurrentAnimation(), "super_skeleton_lamp_t1");
    EXPECT_TRUE(log.Contains("\"super_skeleton_lamp_t3\" is missing; tier 1 shown"));
}

TEST_F(SuperSkeletonTest, IdleWithoutMovesNeverAsksForAnUnregisteredOne)
{
    // Tier 2 in a room without marked spots: its throw is registered but has nowhere to land.
    {
        Level& level = Room();
        Skeleton& s = Spawn(ThemeId::SMELT_WORKS, level);
        // The throw counts as a move start state even here, so a list that is not empty does not
        // mean that a move can be made. The move's own check has to refuse it.
        ASSERT_EQ(s.moveStartStates.size(), 1u);
        // Repeated because idle remembers its earlier choices: a second or third visit must not
        // settle on the refused move either.
        for (int round = 0; round < 3; ++round) {
            s.stateMachine->ChangeState(SkRules::StateKey("Idle"));
            // 14 steps (0.28 s) are enough for idle to end and its successor to be entered.
            StepFixed(14);
            EXPECT_EQ(s.CurrentStateName(), "JumpPrep") << "no spots: no throw, round " << round;
        }
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::MUSHROOM, level);   // tier 1: no move is registered
    ASSERT_TRUE(s.moveStartStates.empty());
    engine::LogCapture log;
    for (int round = 0; round < 5; ++round) {
        s.stateMachine->ChangeState(SkRules::StateKey("Idle"));
        StepFixed(14);
        EXPECT_EQ(s.CurrentStateName(), "JumpPrep") << round;
    }
    // Must stand before the change asked for below, which writes this very message into the same
    // capture.
    EXPECT_FALSE(log.Contains("IS NOT IN STATEMACHINE"));
    // A change asked by name for a move of a higher tier is refused and the state stays.
    s.stateMachine->ChangeState(SkRules::StateKey("SuperSlamJumpTele"));
    EXPECT_TRUE(log.Contains("IS NOT IN STATEMACHINE"));
    EXPECT_EQ(s.CurrentStateName(), "JumpPrep");
}

TEST_F(SuperSkeletonTest, TheTiersMoveIsTheFirstIdleChoice)
{
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::HIVE, level);
    s.stateMachine->ChangeState(SkRules::StateKey("Idle"));
    // The room has no marked spots, so of tier 3's two moves the throw has nowhere to land and the
    // slam is what idle can pick.
    StepFixed(14);
    EXPECT_EQ(s.CurrentStateName(), "SuperSlamJumpTele");
    // The choice must also be the newest entry of the repetition buffer, which idle consults on
    // later visits. Entries can be empty, and value_or turns such a one into a failed comparison
    // instead of an exception.
    ASSERT_EQ(s.stateRepetitionBuffer.GetBuffer().back().value_or(""), SkRules::StateKey("SuperSlamJumpTele"));
}

TEST_F(SuperSkeletonTest, DeactivatedTwiceStaysFrozenUntilBothReactivations)
{
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::HIVE, level);
    // Given before the freeze so that the last reactivation has a speed to bring back; the second
    // deactivation must not overwrite the stored 30 with the frozen body's speed.
    s.enemy->m_Body->SetVelocity({30.0f, 0.0f});
    s.OnDeactivate();
    s.OnDeactivate();
    EXPECT_TRUE(s.enemy->m_Body->IsKinematic());
    // Deactivations are counted: two were made, this takes back one, and the skeleton stays frozen
    // until the second is taken back too.
    s.OnReactivate();
    EXPECT_TRUE(s.IsFrozen());
    EXPECT_TRUE(s.enemy->m_Body->IsKinematic());
    s.OnReactivate();
    EXPECT_FALSE(s.IsFrozen());
    EXPECT_FALSE(s.enemy->m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(s.enemy->m_Body->Velocity().x, 30.0f);
    s.OnReactivate();   // one too many changes nothing
    EXPECT_FALSE(s.IsFrozen());
}

TEST_F(SuperSkeletonTest, SpikesNeverHurtWhileHealthIsLeft)
{
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::HIVE, level);
    engine::SceneObject& spikeObject = world.CreateObject("spike");
    DoDamage& spike = spikeObject.AddComponent<DoDamage>();
    spike.m_IsSpike = true;
    Enemy::TakeHitData hit;
    hit.doDamage = &spike;
    // Called straight on the skeleton, so what is tested is its own veto through the canceled
    // flag, not the framework's damage.
    s.OnHit(&hit);
    EXPECT_TRUE(hit.canceled);
    // A hit with no damage source filled in must be taken as an ordinary one: it is neither
    // refused nor read as a spike.
    Enemy::TakeHitData sword;
    s.OnHit(&sword);
    EXPECT_FALSE(sword.canceled);
}

TEST_F(SuperSkeletonTest, TheLanternSitsAtTheAnchorOfTheFramesSpriteIndex)
{
    Level& level = Room();
    Skeleton& s = Spawn(ThemeId::HIVE, level);
    auto& anim = s.animation;
    anim.PlayAnim(Enemies::Super_Skeleton::SuperSkeletonAnimation::ANIM::pile);
    // The pile comes first so that the lantern is seen to return with the next clip.
    EXPECT_FALSE(anim.IsLanternShown()) << "the pile shows no lantern";
    // The template's anchors of "lantern swing" drop 4 units a frame from (10, 40).
    anim.PlayAnim(Enemies::Super_Skeleton::SuperSkeletonAnimation::ANIM::lantern_swing);
    EXPECT_TRUE(anim.IsLanternShown());
    Animated& body = *s.enemy->m_Anim;
    // Frames 2 and 3 are used below, so the clip needs at least four.
    ASSERT_GE(body.CurrentAnimation().FrameCount(), 4);
    engine::SceneObject& lantern = anim.lanternRenderer->GetObject();
    EXPECT_FLOAT_EQ(lantern.LocalPosition().y, 40.0f);
    anim.UpdateLanternLayerPosition(3);
    // Frame 3 lies three drops below the first anchor: 40 - 3 * 4 = 28.
    EXPECT_FLOAT_EQ(lantern.LocalPosition().y, 28.0f);
    // A frame whose sprite name has no index keeps the last place, reported once.
    auto renamed = std::make_shared<engine::Sprite>(*body.CurrentAnimation().sprites[2]);
    // The new name goes on a copy of the sprite. The original is held through a shared pointer,
    // and renaming it would change it for its other users too.
    renamed->name = "unindexed";
    body.CurrentAnimation().sprites[2] = renamed;
    engine::LogCapture log;
    // Frame 2 with a readable index would put the lantern at 40 - 2 * 4 = 32, so the 28 checked
    // below can only be the place kept from frame 3. The second call is there to show that the
    // message is not repeated.
    anim.UpdateLanternLayerPosition(2);
    anim.UpdateLanternLayerPosition(2);
    EXPECT_FLOAT_EQ(lantern.LocalPosition().y, 28.0f);
    EXPECT_EQ(log.Count("has no index suffix"), 1);
    // Lantern tiers show 1 to 4.
    anim.SetCurrentLanternTier(7);
    EXPECT_EQ(anim.CurrentLanternTier(), 4);
    // The glow has to follow the limited tier 4, not the 7 that was asked for.
    EXPECT_EQ(anim.lanternGlow->CurrentTier(), 4);
    anim.SetCurrentLanternTier(0);
    EXPECT_EQ(anim.CurrentLanternTier(), 1);
}

TEST_F(SuperSkeletonTest, TrailFlamesHurtUntilFrameSixAndGoWithTheirClip)
{
    using Flame = Enemies::Super_Skeleton::SuperSkeletonShockwaveDeadlyObject;
    // The count is static and shared by all flames, so the checks compare with its value at the
    // start instead of with zero.
    const int before = Flame::NumAlive();
    engine::SceneObject& tall = engine::Templates::Instantiate(Enemies::Super_Skeleton::SuperSkeletonShockwave::kTrailTemplate);
    engine::SceneObject& low = engine::Templates::Instantiate(Enemies::Super_Skeleton::SuperSkeletonShockwave::kTrailTemplate);
    StepFixed();
    tall.GetComponent<Flame>()->Init(true);
    low.GetComponent<Flame>()->Init(false);
    EXPECT_TRUE(tall.GetComponent<Flame>()->m_AttackTrigger->ActiveSelf());
    EXPECT_FALSE(low.GetComponent<Flame>()->m_AttackTrigger->ActiveSelf()) << "a flame on a wall never hurts";
    EXPECT_EQ(Flame::NumAlive(), before + 2);
    // Eight frames at 12 a second: gone within a second; harmless from frame 6.
    bool sawHarmless = false;
    // Eight frames at 12 a second last 0.67 s, about 34 steps, so the limit of 60 steps (1.2 s)
    // leaves room. Frame 6 begins at 0.5 s, about step 25, which leaves a harmless stretch of some
    // 8 steps to be seen.
    for (int i = 0; i < 60 && Flame::NumAlive() > before; ++i) {
        StepFixed();
        // The count is tested first on purpose: tall is a plain reference, and its component may
        // be read only while both flames are known to exist.
        if (Flame::NumAlive() == before + 2 && !tall.GetComponent<Flame>()->m_AttackTrigger->ActiveSelf()) sawHarmless = true;
    }
    EXPECT_TRUE(sawHarmless);
    EXPECT_EQ(Flame::NumAlive(), before) << "nothing keeps a flame for the level's life";
}

TEST_F(SuperSkeletonTest, TheBackgroundFlashTurnsCyanFadesAndGoes)
{
    using Flash = Enemies::Super_Skeleton::SuperSkeletonBackgroundFlash;
    engine::SceneObject& o = engine::Templates::Instantiate(Flash::kTemplate);
    Flash* flash = o.GetComponent<Flash>();
    ASSERT_NE(flash, nullptr);
    engine::Handle<engine::SceneObject> handle(&o);
    int cyanAt = -1, goneAt = -1;
    for (int step = 1; step <= 40 && goneAt < 0; ++step) {
        StepFixed();
        // Checked right after the step and before the colour is read, because flash points into
        // the object that may just have gone.
        if (!handle.Get()) {
            goneAt = step;
            break;
        }
        const engine::Color c = flash->spriteRenderer->GetColor();
        // Keeps the first step on which red is exactly 0; later steps leave the value alone.
        if (cyanAt < 0 && c.r == 0.0f) cyanAt = step;
    }
    EXPECT_EQ(cyanAt, 5);
    // About half a second: 26 to 29 steps are 0.52 to 0.58 s. The range allows for a step or two
    // of rounding in the fade.
    EXPECT_GE(goneAt, 26);
    EXPECT_LE(goneAt, 29);
}

// The end of a fall by the jump and the ground: a big jump over dirt digs in (once), one over stone
// lands and crumbles, a hop lands.
class SuperSkeletonFallTest : public SuperSkeletonTest {
protected:
    void SetUp() override
    {
        // Must run first: Room() below writes to the stage controller that the base SetUp creates.
        SuperSkeletonTest::SetUp();
        Vazovi::RegisterTemplate();
        level = &Room();
        // With the level at the origin, cell positions worked out in Cells() are world positions
        // as well.
        level->GetObject().SetPosition(engine::Vec3{});
        grid = &level->GetObject().AddComponent<TileGrid>();
        // Two cells for each unit of the room's size in both directions: 2 * 40 = 80 columns and 2
        // * 22 = 44 rows.
        grid->CreateGrid(80, 44);
        level->m_TileGrid = grid;
        dirtSet.m_Name = "skeleton test dirt";
    }
    // Cells of dirt (with colliders, tagged as the dig expects) or of stone, columns x0..x1, rows y0..y1.
    void Cells(int x0, int x1, int y0, int y1, bool dirt)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                engine::SceneObject& cell = world.CreateObject(dirt ? "dirt cell" : "stone cell");
                // Rows count downwards from y 0 and a cell is 8 units wide. Cell (12, 25) has its
                // centre at (100, -204) and its top edge at -200, just under the feet of a
                // skeleton standing at (100, -200).
                cell.SetPosition(engine::Vec3{8.0f * x + 4.0f, -8.0f * y - 4.0f, 0.0f});
                cell.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
                if (dirt) {
                    cell.SetTag("dirt");
                    // The tile gets pointers to the level, the cell object and the shared set, and
                    // later turns up in the grid at (x, y), where GetDiggableTile looks for it.
                    cells.emplace_back().Init(level, &cell, &dirtSet, false, x, y, true);
                } else {
                    // Stone goes into the grid as a generic tile and gets no dirt tag, which is
                    // what makes a landing on it differ from one on dirt.
                    grid->AddGenericTile(&cell, x, y);
                }
            }
        }
    }
    // Leaves a skeleton in Fall as if after the given jump of its cycle. The tests treat 1 and 2
    // as hops and 3 as the big jump.
    Skeleton& FallWith(int jumpCount)
    {
        Skeleton& s = Spawn(ThemeId::HIVE, *level);
        s.GetObject().SetPosition(engine::Vec3{100.0f, -200.0f, 0.0f});
        s.stateMachine->ChangeState(SkRules::StateKey("Jump"));
        auto* jump = dynamic_cast<Skeleton::Jump*>(s.stateMachine->GetState(SkRules::StateKey("Jump")));
        // Written after Jump has been entered and before Fall is, so that the fall finds the
        // test's number whatever entering Jump did to it.
        jump->jumpCount = jumpCount;
        s.stateMachine->ChangeState(SkRules::StateKey("Fall"));
        return s;
    }
    Level* level = nullptr;
    TileGrid* grid = nullptr;
    // Declared before the cells, which keep its address: members are destroyed in reverse order,
    // so the set outlives them.
    DiggableTileSet dirtSet;
    // A deque, because its elements keep their addresses while emplace_back adds more; growing a
    // vector would move tiles that others may already point to.
    std::deque<DiggableTile> cells;
};

TEST_F(SuperSkeletonFallTest, ABigJumpOverDirtDigsInOnce)
{
    Cells(8, 17, 25, 28, true);   // dirt from the feet (y -200) 32 units down
    // Stone below the dirt, with its top at y -232, ends the hole.
    Cells(8, 17, 29, 30, false);
    Skeleton& s = FallWith(3);
    // Makes sure the lower probe reaches the dirt; without that, the checks on digging would say
    // nothing about the dig.
    ASSERT_TRUE(s.IsProbeGrounded(s.detectionDiggableGroundLower));
    // The sideways speed is there to be removed: digging has to set it to 0.
    s.enemy->m_Body->SetVelocity({50.0f, -10.0f});
    StepFixed();
    auto* fall = dynamic_cast<Skeleton::Fall*>(s.stateMachine->GetState(SkRules::StateKey("Fall")));
    EXPECT_EQ(s.CurrentStateName(), "Fall");
    EXPECT_TRUE(fall->hasDug);
    EXPECT_FLOAT_EQ(s.enemy->m_Body->Velocity().x, 0.0f) << "it drops straight into its hole";
    // Column 12 spans x 96 to 104 and row 25 starts at y -200, so this is the cell directly under
    // the skeleton.
    EXPECT_EQ(grid->GetDiggableTile(12, 25, true), nullptr) << "the dirt under it is dug";
}

TEST_F(SuperSkeletonFallTest, StoneOrAHopLandsWithoutDigging)
{
    struct Case {
        const char* label;
        int jumpCount;
        bool dirt;
        const char* next;
    };
    const std::vector<Case> cases = {
        {"a big jump onto stone crumbles at once", 3, false, "Crumble"},
        {"a hop onto dirt lands", 1, true, "Land"},
        {"a hop onto stone lands", 2, false, "Land"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Cells(8, 17, 25, 26, c.dirt);
        Skeleton& s = FallWith(c.jumpCount);
        auto* fall = dynamic_cast<Skeleton::Fall*>(s.stateMachine->GetState(SkRules::StateKey("Fall")));
        // Set by hand because the skeleton was placed on the ground and did not fall onto it.
        fall->groundedOnEntry = true;   // the feet stand on it
        StepFixed();
        EXPECT_EQ(s.CurrentStateName(), c.next);
        EXPECT_FALSE(fall->hasDug);
        if (c.dirt) {
            EXPECT_NE(grid->GetDiggableTile(12, 25, true), nullptr);
        }
        // The skeleton alone is removed, as the level and its grid serve all the cases.
        engine::Destroy(&s.GetObject());
        StepFixed();
    }
}

TEST_F(SuperSkeletonFallTest, SlamLandingSendsWavesOnStoneAndGivesUpWithoutGround)
{
    using Wave = Enemies::Super_Skeleton::SuperSkeletonShockwave;
    const auto slamMove = [](Skeleton& s) {
        // The slam's start state. Whether a slam may be offered is asked of it, not of the landing
        // state.
        return s.stateMachine->GetState(SkRules::StateKey("SuperSlamJumpTele"));
    };
    // No ground either side: the first pair finds none and the skeleton leaves 25 steps later.
    {
        // No cells have been laid yet, so there is ground on neither side of the landing.
        Skeleton& s = FallWith(1);
        engine::LogCapture log;
        s.stateMachine->ChangeState(SkRules::StateKey("SuperSlamLand"));
        StepFixed();
        EXPECT_EQ(Wave::NumActive(), 0);
        EXPECT_TRUE(log.Contains("no ground for shock wave pair 1"));
        // Brings the count to step 25. The pair failed on step 1, so the leave 25 steps later
        // falls on step 26, the single step below.
        StepFixed(24);
        EXPECT_EQ(s.CurrentStateName(), "SuperSlamLand");
        StepFixed();
        EXPECT_EQ(s.CurrentStateName(), "JumpPrep");
        engine::Destroy(&s.GetObject());
        StepFixed();
    }
    // A stone floor under the landing: a pair runs out, and no slam is offered while a wave lives.
    Cells(0, 79, 25, 26, false);
    Skeleton& s = FallWith(1);
    auto* move = dynamic_cast<Skeleton::SuperSkeletonState*>(slamMove(s));
    ASSERT_NE(move, nullptr);
    // Checked before any wave exists, so that the refusal further down can be put down to the
    // waves.
    EXPECT_TRUE(move->CanDoMove());
    s.stateMachine->ChangeState(SkRules::StateKey("SuperSlamLand"));
    StepFixed();
    // A pair is two waves, one for each side.
    EXPECT_EQ(Wave::NumActive(), 2);
    EXPECT_FALSE(move->CanDoMove()) << "a shock wave is still alive";
    // From step 1 to step 66, when the second pair is due; pairs are 65 steps (1.3 s) apart.
    StepFixed(65);
    EXPECT_EQ(s.CurrentStateName(), "SuperSlamLand");
    // Pairs on steps 1, 66 and 131, the leave at 155; each wave dies within 3.5 s, so by step 310
    // none is left.
    engine::LogCapture log;
    // 66 + 88 = 154, the last step before the leave, which comes 24 steps after the third pair on
    // step 131.
    StepFixed(88);
    EXPECT_EQ(s.CurrentStateName(), "SuperSlamLand") << "step 154";
    StepFixed();
    EXPECT_NE(s.CurrentStateName(), "SuperSlamLand") << "left at step 155 into the jump cycle";
    EXPECT_TRUE(log.Contains("super skeleton state: JumpPrep"));
    EXPECT_TRUE(log.Contains("shock wave pair 3"));
    // 155 + 155 = 310. The last pair starts on step 131 and lives at most 3.5 s, or 175 steps, so
    // it is gone by step 306.
    StepFixed(155);
    EXPECT_EQ(Wave::NumActive(), 0);
}

TEST_F(SuperSkeletonFallTest, TwoQuickBopsMakeTheNextJumpAnEvasiveLeap)
{
    Cells(0, 79, 25, 26, false);
    Skeleton& s = FallWith(1);
    s.enemy->Flip(true);
    // The stage timer is set by hand so that the two bops lie 60 ticks apart, close enough to
    // count as quick.
    stage->m_Timer = 500;
    s.OnBopped();
    stage->m_Timer = 560;
    s.OnBopped();
    ASSERT_TRUE(s.ShouldEvadeBop());
    // No step follows before the checks: entering Jump itself has to set the velocity and the
    // harmless shape.
    s.stateMachine->ChangeState(SkRules::StateKey("Jump"));
    EXPECT_FLOAT_EQ(s.enemy->m_Body->Velocity().x, -200.0f) << "backwards, away from its facing";
    EXPECT_FLOAT_EQ(s.enemy->m_Body->Velocity().y, 360.0f);
    EXPECT_EQ(s.currentBodyShape->GetName(), Skeleton::BODY_SHAPE_JUMP_HARMLESS);
    EXPECT_FALSE(s.ShouldEvadeBop()) << "the leap uses the window up";
}

// The origin's timeline on the shipped ultimate: the flight, the telegraph flashing at its 75th step,
// the bullets after just over 2 s, the burst only from the second pattern, the finish and the fade.
TEST_F(SuperSkeletonTest, TheBulletOriginTelegraphsThenFiresAndFades)
{
    using Origin = Enemies::Super_Skeleton::SuperSkeletonBulletOrigin;
    using STATE = Origin::STATE;
    const int before = Origin::NumActive();
    engine::SceneObject& o = engine::Templates::Instantiate(Origin::kTemplate, {0.0f, 0.0f, 0.0f});
    engine::Handle<engine::SceneObject> handle(&o);
    Origin* origin = o.GetComponent<Origin>();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(Origin::NumActive(), before + 1);
    // The pool is made for the bullet template by name, and the same name goes to Init below, so
    // the origin draws its bullets from this pool.
    auto pool = std::make_shared<LocalPool>(std::vector<std::string>{std::string(Skeleton::kBulletTemplate)});
    int finished = 0;
    origin->Init({40.0f, 30.0f, 0.0f}, std::string(Skeleton::kMetaPatternTemplate), pool, std::string(Skeleton::kBulletTemplate), nullptr,
                 [&] { ++finished; });
    // The origin holds the pool on its own, as it must once its skeleton is gone.
    const std::weak_ptr<LocalPool> weakPool = pool;
    // With the test's own share gone, weakPool expires exactly when the last other holder lets go,
    // which the checks at the end rely on.
    pool.reset();
    int bulletsMade = 0;
    float telegraphX = 0.0f;   // where it flew to; the object is gone by the checks
    int step = 0, telegraphAt = -1, flashAt = -1, spawnAt = -1, secondPatternAt = -1, burstAt = -1, disappearAt = -1, goneAt = -1;
    while (step < 1000 && goneAt < 0) {
        ++step;
        // Read before the step, so that the step on which the count goes from 1 to 2 can be told.
        const int patterns = origin->NumPatternsSpawned();
        StepFixed();
        // Has to come before any use of origin or o in this round, since both are gone once the
        // handle gives null.
        if (!handle.Get()) {
            goneAt = step;
            break;
        }
        if (telegraphAt < 0 && origin->State() == STATE::TELEGRAPH) {
            telegraphAt = step;
            telegraphX = o.Position().x;
        }
        if (flashAt < 0 && origin->FlashIntensity() > 0.0f) flashAt = step;
        if (spawnAt < 0 && origin->State() == STATE::SPAWN_BULLETS) spawnAt = step;
        if (patterns == 1 && origin->NumPatternsSpawned() == 2) secondPatternAt = step;
        if (burstAt < 0 && origin->waveEffectsPlayed > 0) burstAt = step;
        if (disappearAt < 0 && origin->State() == STATE::DISAPPEAR) disappearAt = step;
        // The lock lasts for this line alone, so the test does not keep the pool alive. The
        // highest count is stored because the pool no longer exists when it is checked.
        if (const std::shared_ptr<LocalPool> p = weakPool.lock()) bulletsMade = std::max(bulletsMade, p->InstanceCount(Skeleton::kBulletTemplate));
    }
    ASSERT_GT(telegraphAt, 0);
    EXPECT_NEAR(telegraphX, 40.0f, 0.5f);
    // The telegraph's first step (counted 0) is the step after it is entered; the flash is on its 75th.
    EXPECT_EQ(flashAt, telegraphAt + 75) << "the flash on the telegraph's 75th step";
    // 100 steps are exactly 2 s; the telegraph ends on the first step beyond that.
    EXPECT_EQ(spawnAt, telegraphAt + 101) << "over 2 s of telegraph";
    ASSERT_GT(secondPatternAt, 0);
    EXPECT_EQ(burstAt, secondPatternAt + Origin::kWaveEffectsDelayFrames) << "no burst for the first pattern";
    EXPECT_EQ(finished, 1);
    EXPECT_GT(bulletsMade, 0);
    EXPECT_TRUE(weakPool.expired()) << "the faded origin lets its pool go";
    ASSERT_GT(disappearAt, 0);
    // A second is 50 steps, and the object is gone on the step after; one step either way is
    // allowed.
    EXPECT_NEAR(goneAt - disappearAt, 51, 1) << "a second of fading";
    EXPECT_EQ(Origin::NumActive(), before);
}

TEST_F(SuperSkeletonTest, ARemovedOriginFadesOnceWithoutFinishing)
{
    using Origin = Enemies::Super_Skeleton::SuperSkeletonBulletOrigin;
    engine::SceneObject& o = engine::Templates::Instantiate(Origin::kTemplate, {0.0f, 0.0f, 0.0f});
    engine::Handle<engine::SceneObject> handle(&o);
    Origin* origin = o.GetComponent<Origin>();
    auto pool = std::make_shared<LocalPool>(std::vector<std::string>{std::string(Skeleton::kBulletTemplate)});
    int finished = 0;
    origin->Init({0.0f, 0.0f, 0.0f}, std::string(Skeleton::kMetaPatternTemplate), pool, std::string(Skeleton::kBulletTemplate), nullptr,
                 [&] { ++finished; });
    StepFixed(5);
    origin->Remove();
    StepFixed(25);
    // The second call comes in the middle of the fade, 25 steps after the first.
    origin->Remove();
    int steps = 0;
    while (handle.Get() && steps < 200) {
        StepFixed();
        ++steps;
    }
    // 25 steps before the second call and 26 after it make 51, one whole fade. A restarted fade
    // would take about 51 steps from here.
    EXPECT_NEAR(steps, 26, 1) << "the second removal does not restart the fade";
    EXPECT_EQ(finished, 0) << "finishing is for the meta pattern's end only";
}

// Tier 4: the bullet hell darkens the room, shows the lantern one tier down while the origin is out,
// sends it to the spot farthest from the hero, and is not offered again until the origin is gone.
TEST_F(SuperSkeletonTest, TheBulletHellSendsTheOriginAndHoldsTheMovesUntilItIsGone)
{
    using Origin = Enemies::Super_Skeleton::SuperSkeletonBulletOrigin;
    Level& level = Room();
    // Two of the three points carry the number 3, and just those two must become start positions
    // for the bullet hell.
    level.m_WayPoints = {{{40.0f, -40.0f, 0.0f}, 3}, {{300.0f, -40.0f, 0.0f}, 3}, {{20.0f, -20.0f, 0.0f}, 1}};
    engine::SceneObject& heroObject = world.CreateObject("Hero");
    // Switched off before Player is added: the hero is needed here as a position, not as a running
    // character.
    heroObject.SetActive(false);
    heroObject.SetPosition(engine::Vec3{0.0f, -40.0f, 0.0f});
    stage->m_Player = &heroObject.AddComponent<Player>();
    Skeleton& s = Spawn(ThemeId::DK_CASTLE, level, 3);
    ASSERT_EQ(s.currentTier, 4);
    ASSERT_EQ(s.bulletHellStartPositions.size(), 2u);
    auto* tel = s.stateMachine->GetState(SkRules::StateKey("BulletHellTel"));
    ASSERT_NE(tel, nullptr);
    auto* telState = dynamic_cast<Skeleton::SuperSkeletonState*>(tel);
    // Noted before the move, so the test can check the drop by one tier and the return to the same
    // tier afterwards.
    const int lanternBefore = s.animation.CurrentLanternTier();
    s.stateMachine->ChangeState(SkRules::StateKey("BulletHellTel"));
    // 38 steps are 0.76 s, the first whole step past the telegraph's 0.75 s.
    StepFixed(38);
    EXPECT_EQ(s.CurrentStateName(), "BulletHell") << "after 0.75 s of telegraph";
    StepFixed(10);
    ASSERT_EQ(Origin::NumActive(), 1);
    EXPECT_EQ(s.animation.CurrentLanternTier(), lanternBefore - 1);
    ASSERT_TRUE(s.ultimateFilterInstance.Get());
    EXPECT_TRUE(s.ultimateFilterInstance.Get()->ActiveSelf());
    EXPECT_TRUE(Skeleton::IsAnyMoveStillActive());
    EXPECT_FALSE(telState->CanDoMove()) << "no move while the origin lives";
    StepFixed(30);
    EXPECT_EQ(s.CurrentStateName(), "JumpPrep") << "the skeleton goes back to jumping";
    // Waits for the origin's end for at most 1500 steps (30 s); the check below fails if it is
    // still there.
    for (int i = 0; i < 1500 && Origin::NumActive() > 0; ++i) StepFixed();
    EXPECT_EQ(Origin::NumActive(), 0);
    EXPECT_EQ(s.animation.CurrentLanternTier(), lanternBefore);
    EXPECT_FALSE(s.ultimateFilterInstance.Get()->ActiveSelf());
    // Without a marked spot the move is never offered.
    s.bulletHellStartPositions.clear();
    // Puts the state's last exit far into the past, so that no waiting time can be the reason for
    // the refusal; the missing spots are all that is left.
    telState->frameLastExitedState = -100000;
    EXPECT_FALSE(telState->CanDoMove());
}

// A set of three spots on stone: flames on the state's steps 1, 6 and 11, the skeleton leaving on
// step 61; a set of one spot is never thrown at, and with no set left the throw leaves at once.
TEST_F(SuperSkeletonFallTest, TheThrowLobsAFlameEveryFiveStepsThenLeaves)
{
    using Flame = Enemies::Super_Skeleton::SuperSkeletonProjectile;
    // Row 30 has its top at y -8 * 30 = -240, the height of the target spots below.
    Cells(0, 79, 30, 31, false);
    Skeleton& s = Spawn(ThemeId::HIVE, *level);
    s.projectileTargetSets[1] = {{40.0f, -240.0f, 0.0f}, {120.0f, -240.0f, 0.0f}, {200.0f, -240.0f, 0.0f}};
    s.projectileTargetSets[2] = {{300.0f, -240.0f, 0.0f}};
    auto* tele = dynamic_cast<Skeleton::SuperSkeletonState*>(s.stateMachine->GetState(SkRules::StateKey("ThrowProjectilesTele")));
    ASSERT_NE(tele, nullptr);
    // Takes the waiting time since the last use out of the question, so CanDoMove answers for the
    // spots and the live flames.
    tele->frameLastExitedState = -100000;
    EXPECT_TRUE(tele->CanDoMove());
    s.stateMachine->ChangeState(SkRules::StateKey("ThrowProjectiles"));
    std::vector<int> throws;
    int leftAt = -1;
    for (int step = 1; step <= 80 && leftAt < 0; ++step) {
        // Taken before each step, so that a higher count afterwards marks the step as one on which
        // a flame was thrown.
        const int before = Flame::NumActive();
        StepFixed();
        if (Flame::NumActive() > before) throws.push_back(step);
        if (s.CurrentStateName() != "ThrowProjectiles") leftAt = step;
    }
    EXPECT_EQ(throws, (std::vector<int>{1, 6, 11})) << "the set of one spot is never chosen";
    // The last flame leaves on step 11 and the skeleton 50 steps, or one second, later.
    EXPECT_EQ(leftAt, 61);
    EXPECT_EQ(s.CurrentStateName(), "JumpPrep");
    EXPECT_TRUE(Skeleton::IsAnyMoveStillActive()) << "the flames burn on";
    EXPECT_FALSE(tele->CanDoMove()) << "no move while a flame burns";
    // The ground changed after the telegraph: nothing to throw at, back to jumping at once.
    s.projectileTargetSets.clear();
    // Entered by name, past CanDoMove, which would refuse while the earlier flames burn.
    s.stateMachine->ChangeState(SkRules::StateKey("ThrowProjectiles"));
    StepFixed();
    EXPECT_EQ(s.CurrentStateName(), "JumpPrep");
}

// How a beaten skeleton's appearance ends, by role and tier: the strike and recoil, then the death
// with its ten gem showers or the talk, laugh and escape, and the quest's stage after it.
TEST_F(SuperSkeletonFallTest, TheDefeatEndsByRoleAndTier)
{
    // The defeat starts with a strike made from this template, so it has to be known before the
    // first OnDeath.
    GenericLightningImpact::RegisterTemplate();
    struct Case {
        const char* name;
        ThemeId theme;
        std::optional<int> questStage;   // the stage index saved before the fight
        bool dies;
        int questStageAfter;             // -1: no quest
    };
    // The quest ends at stage 30 and in tier 4 by going from index 3 to 5, over index 4 and past
    // the list's end, which means complete. Tier 2 moves it on from index 1 alone; the same escape
    // at index 2 changes nothing.
    const Case kCases[] = {
        {"the weaker skeleton dies", ThemeId::HIVE, std::nullopt, true, -1},
        {"tier 4 at stage 30 dies and completes the quest", ThemeId::DK_CASTLE, 3, true, 5},
        {"tier 5 dies without completing it", ThemeId::CHRYSTAL_CORE, 3, true, 3},
        {"tier 2 at stage 10 escapes and advances it", ThemeId::SMELT_WORKS, 1, false, 2},
        {"tier 2 at stage 20 escapes without advancing it", ThemeId::SMELT_WORKS, 2, false, 2},
    };
    Cells(0, 79, 25, 26, false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        engine::LogCapture log;
        Skeleton& s = Spawn(c.theme, *level, c.questStage);
        // The skeleton may destroy itself while the loop runs, so later lines reach it through
        // this handle and not through s.
        engine::Handle<Skeleton> handle(&s);
        s.stateMachine->ChangeState(SkRules::StateKey("Idle"));
        int defeats = 0;
        // The event is static and the handler refers to the local defeats, so it has to be removed
        // before this round ends.
        const engine::EventToken token = Skeleton::OnDefeatEvent().Add([&] { ++defeats; });
        // OnDeath is called directly here, so the health is brought to 0 by hand to match.
        s.enemy->m_Health = 0.0f;
        Enemy::DeathData death;
        s.OnDeath(&death);
        EXPECT_TRUE(death.dontDie) << "the framework's own death is refused";
        EXPECT_EQ(s.CurrentStateName(), "DefeatRecoil");
        EXPECT_TRUE(log.Contains("generic lightning impact: start"));
        // Stops when the object is gone or when its enemy has started its destroy timer, whichever
        // comes first. The order of the tests matters: each pointer is checked before it is
        // followed.
        for (int i = 0; i < 4000 && handle.Get() && handle.Get()->enemy && handle.Get()->enemy->m_DestroyTimer == 0; ++i) StepFixed();
        Skeleton::OnDefeatEvent().Remove(token);
        EXPECT_EQ(defeats, 1);
        EXPECT_EQ(log.Contains("super skeleton state: Die"), c.dies);
        EXPECT_EQ(log.Contains("super skeleton state: JumpOffscreen"), !c.dies);
        // Talking goes with the quest and not with the outcome: the dying skeletons of tiers 4 and
        // 5 talk, the weaker one does not.
        EXPECT_EQ(log.Contains("super skeleton state: TalkToPlayer"), c.questStage.has_value());
        EXPECT_EQ(log.Count("super skeleton: gem shower"), c.dies ? 10 : 0);
        EXPECT_TRUE(!handle.Get() || handle.Get()->enemy->m_DestroyTimer != 0)
            << "the skeleton goes; still at y " << (handle.Get() ? handle.Get()->GetObject().Position().y : 0.0f);
        if (c.questStageAfter >= 0) {
            EXPECT_EQ(Quests::QuestCatalogue::Find(Quests::QuestId::SUPER_SKELETON)->GetCurrentStageIndex(), c.questStageAfter);
        }
        // A skeleton whose destroy timer is running may still be in the room; it has to go before
        // the next case spawns.
        if (Skeleton* left = handle.Get()) engine::Destroy(&left->GetObject());
        // The defeat slows the game's time and the scale is global, so the next case waits until
        // it is back at 1, for 200 steps at most.
        for (int i = 0; i < 200 && engine::Time::TimeScale() < 1.0; ++i) StepFixed();
        StepFixed();
    }
}

TEST_F(SuperSkeletonFallTest, WithoutItsStrikeTheDefeatStillGoesOn)
{
    // A template of the name that builds no strike stands for a missing one.
    engine::Templates::Register(std::string(GenericLightningImpact::kTemplate), [](engine::SceneObject&, const engine::Value&) {});
    Cells(0, 79, 25, 26, false);
    engine::LogCapture log;
    Skeleton& s = Spawn(ThemeId::HIVE, *level);
    engine::Handle<Skeleton> handle(&s);
    s.stateMachine->ChangeState(SkRules::StateKey("Idle"));
    s.enemy->m_Health = 0.0f;
    Enemy::DeathData death;
    s.OnDeath(&death);
    for (int i = 0; i < 600 && handle.Get() && handle.Get()->enemy->m_DestroyTimer == 0; ++i) StepFixed();
    // Puts the real template back under its name, since the registry outlives this test and the
    // empty one would take the strike from later ones.
    GenericLightningImpact::RegisterTemplate();
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"generic_lightning_impact\" cannot be made; the defeat goes on without its strike"));
    EXPECT_FALSE(log.Contains("generic lightning impact: start"));
    EXPECT_TRUE(log.Contains("super skeleton: died"));
    // The strike is absent, so the time scale has to be the normal 1 at the end.
    EXPECT_FLOAT_EQ(static_cast<float>(engine::Time::TimeScale()), 1.0f) << "nothing froze or slowed the game";
}

} // namespace
