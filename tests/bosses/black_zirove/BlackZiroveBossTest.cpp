// The black zirove's shared data (bops 99 vs 100 frames apart, the fireball rally), his pause by
// count, the phase test with one and two proportions, the state history and the once-per-fight build
// with its three drill gaps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/black_zirove/BlackZiroveFireball.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "bosses/framework/BossParts.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "bosses/black_zirove/BlackZiroveScenery.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/input/PlayerInput.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Builds its boss by hand instead of from his template, so a test has just the parts his code
// reads and can set each of them. The fixture owns the tuning values and the boss points at them,
// so a test may change them before or after the boss is made.
class BlackZiroveBossTest : public engine::test::WorldTest {
protected:
    // The order matters: the body, the enemy and both children must be in place and wired up
    // before GetReferences and InitStates run, since those work on what is already there. He comes
    // back in his first state, Intro, with 30 of 30 health.
    BlackZiroveBoss& MakeBoss()
    {
        engine::SceneObject& o = world.CreateObject("black zirove");
        auto& body = o.AddComponent<engine::Rigidbody>();
        // Without gravity, a step of the world does not pull him off the spot a test gave him.
        body.SetGravityScale(0.0f);
        Enemy& enemy = o.AddComponent<Enemy>();
        // Starting and current health are set alike, so he begins at full health and the phase
        // proportions are shares of 30: 0.5 is 15, 0.66 is 19.8 and 0.33 is 9.9.
        enemy.StartingHealth = 30.0f;
        enemy.m_Health = 30.0f;
        engine::SceneObject& solid = o.CreateChild("solid collider");
        // This size, with the offset left at zero, is the plain box that must return after a state
        // has changed its defence box.
        solid.AddComponent<engine::BoxCollider>().SetSize({26.0f, 28.0f});
        engine::SceneObject& triggers = o.CreateChild("attack triggers");
        BlackZiroveBoss& boss = o.AddComponent<BlackZiroveBoss>();
        boss.values = &values;
        boss.solidCollider = &solid;
        boss.attackTriggers = &triggers;
        boss.GetReferences();
        boss.InitStates();
        return boss;
    }
    BlackZiroveBossValues values;
};

// Checks both edges of two ranges. Bops at frames 1000 and 1099 make him evade from 1099 up to
// 1248, and at 1249 it is over; bops at 1000 and 1100 never start it.
TEST(BlackZiroveSharedDataTest, TwoBopsUnder100FramesApartMakeHimEvade)
{
    struct Case {
        int gap;
        bool evades;
    };
    for (const Case c : {Case{99, true}, Case{100, false}}) {
        BlackZiroveSharedData s;
        s.OnBopped(1000);
        // The second bop is the one that decides, because its distance from the first is compared
        // with 100 and the 150 frames of evading count from it.
        s.OnBopped(1000 + c.gap);
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap), c.evades) << c.gap;
        EXPECT_EQ(s.ShouldEvadeBop(1000 + c.gap + 149), c.evades) << c.gap;
        EXPECT_FALSE(s.ShouldEvadeBop(1000 + c.gap + 150)) << c.gap;
    }
}

// The test does not fix whether an arrival is batted back or taken, so the first part plays a
// rally to its end and checks only what must hold however it goes. The second part sets the count
// to 3 by hand, where no chance is left and the hit must land.
TEST_F(BlackZiroveBossTest, FourthFireballArrivalAlwaysHurts)
{
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    BlackZiroveFireball& fireball = world.CreateObject("fireball").AddComponent<BlackZiroveFireball>();
    int reflections = 0;
    // Ends as soon as a fireball gets through. The 40 is only a bound that keeps the loop finite,
    // as no more than three reflections may come before the hit.
    for (int arrival = 0; arrival < 40 && !boss.sharedData.HitByFireball; ++arrival) {
        Enemy::TakeHitData hit;
        // Must be set anew for each arrival, because batting the fireball back turns its target to
        // the hero.
        fireball.SetTarget(BlackZiroveFireball::TARGET::BOSS);   // the hero sent it
        BlackZiroveState::HurtData hurt{&fireball};
        state.OnHurt(&hit, hurt);
        if (hit.canceled) {
            ++reflections;
            EXPECT_EQ(fireball.Target(), BlackZiroveFireball::TARGET::PLAYER) << "batted back at the hero";
        }
    }
    // Only his bats add to the fireball's own count; the SetTarget calls that stand in for the
    // hero leave it alone.
    EXPECT_EQ(fireball.numReflections, reflections);
    EXPECT_TRUE(boss.sharedData.HitByFireball);
    EXPECT_LE(reflections, 3);
    // Clears the hit flag left by the rally, so the last check can pass only through the new hit.
    // The count is set after the reset so that it is still 3 when the hit arrives.
    boss.sharedData.ResetFireballState();
    boss.sharedData.NumConsecutiveFireballReflections = 3;
    Enemy::TakeHitData hit;
    BlackZiroveState::HurtData hurt{&fireball};
    state.OnHurt(&hit, hurt);
    EXPECT_FALSE(hit.canceled);
    EXPECT_TRUE(boss.sharedData.HitByFireball);
}

// A hit whose damage source is a fireball's boss-seeking trigger reaches his hurt handler as that
// fireball: batted back at the hero (the hit cancelled) or taken; a hit by anything else is no
// fireball's.
TEST_F(BlackZiroveBossTest, AHitFromAFireballsTriggerIsKnownAsThatFireball)
{
    BlackZiroveProjectileParts::RegisterTemplates();
    BlackZiroveBoss& boss = MakeBoss();
    int batted = 0;
    int taken = 0;
    // Each round starts a new rally with a new fireball, so it shows the first arrival only. Both
    // outcomes must turn up at least once in the 20 rounds.
    for (int i = 0; i < 20; ++i) {
        boss.sharedData.ResetFireballState();
        BlackZiroveFireball* fireball = BlackZiroveFireball::Create({0.0f, 0.0f}, true, {});
        ASSERT_NE(fireball, nullptr);
        // Sending the fireball at the boss already counts as one reflection on it, which matters
        // for the count checked below.
        fireball->OnHit(true, false);   // the hero sends it at the boss
        Enemy::TakeHitData hit;
        // The hit carries nothing but the damage source, so the boss has to find the fireball from
        // the trigger that the DoDamage sits on.
        hit.doDamage = fireball->attackTriggerTargettingBoss->GetComponent<DoDamage>();
        ASSERT_NE(hit.doDamage, nullptr);
        boss.OnTakeHit(&hit);
        if (hit.canceled) {
            ++batted;
            EXPECT_EQ(fireball->Target(), BlackZiroveFireball::TARGET::PLAYER);
            // One for the hero's hit and one for the boss's bat.
            EXPECT_EQ(fireball->numReflections, 2);
        } else {
            ++taken;
            EXPECT_TRUE(boss.sharedData.HitByFireball);
        }
    }
    EXPECT_GT(batted, 0);
    EXPECT_GT(taken, 0);
    engine::SceneObject& spike = world.CreateObject("spike");
    Enemy::TakeHitData hit;
    hit.doDamage = &spike.AddComponent<DoDamage>();
    // The last round may have ended with the fireball taken, so the flag is cleared before the
    // spike shows that it does not set it.
    boss.sharedData.ResetFireballState();
    boss.OnTakeHit(&hit);
    EXPECT_FALSE(hit.canceled);
    EXPECT_FALSE(boss.sharedData.HitByFireball);
}

// Pauses are counted. The velocity is kept by the first pause and given back when the count
// returns to zero: two pauses make 2, one unpause leaves 1 and he stays still, the next makes 0
// and he moves at 30 again.
TEST_F(BlackZiroveBossTest, TwoPausesNeedTwoUnpauses)
{
    BlackZiroveBoss& boss = MakeBoss();
    boss.body->SetVelocity({30.0f, -10.0f});
    boss.Pause();
    // The body already stands still here, so a second pause that stored the velocity again would
    // overwrite 30 with 0 and he would never move on.
    boss.Pause();
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_TRUE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 0.0f);
    boss.Unpause();
    EXPECT_FALSE(boss.IsPaused());
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
    boss.Unpause();   // one too many changes nothing
    EXPECT_EQ(boss.body->Velocity().x, 30.0f);
}

TEST_F(BlackZiroveBossTest, PhaseNeedsItsProportionAndAdvancingStopsBelowEveryThreshold)
{
    // A single proportion gives the fight two phases: the first entry is the threshold of phase 2,
    // and a second entry would be that of phase 3.
    values.phaseHealthProportions = {0.5f};
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& state = *boss.CurrentState();
    boss.enemy->m_Health = 10.0f;
    EXPECT_TRUE(state.IsPhase(2));
    EXPECT_FALSE(state.IsPhase(3));   // no second proportion: never reached
    // Changed through the fixture while the boss exists, and the phase test sees it at once. 10 of
    // 30 is slightly more than 0.33, so phase 3 holds only because the threshold of 9.9 is rounded
    // up to 10 and health equal to it counts.
    values.phaseHealthProportions = {0.66f, 0.33f};
    EXPECT_TRUE(state.IsPhase(3));
    // Back to full health, so that each call to advance has a threshold below it to drop to: first
    // 20, then 10.
    boss.enemy->m_Health = 30.0f;
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 20.0f);   // ceil(0.66 x 30)
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
    // At 10 no threshold lies below his health, so there is nothing to advance to and the health
    // must stay as it is.
    boss.OnAdvancePhase();
    EXPECT_FLOAT_EQ(boss.enemy->m_Health, 10.0f);
}

// The end of the dialogue takes him from Intro to MoveToIdle, and the new state must then name
// Intro as the one before it.
TEST_F(BlackZiroveBossTest, PreviousStateNamesTheStateLeftAndTheBuildHappensOnce)
{
    BlackZiroveBoss& boss = MakeBoss();
    ASSERT_TRUE(dynamic_cast<Intro*>(boss.CurrentState()));
    boss.OnDialogueEnd();
    ASSERT_TRUE(dynamic_cast<MoveToIdle*>(boss.CurrentState()));
    EXPECT_TRUE(boss.CurrentState()->IsPreviousState<Intro>());
    EXPECT_TRUE(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()) != nullptr);
    EXPECT_TRUE(static_cast<BlackZiroveState*>(boss.GetStateByKey(BlackZiroveState::GetKey<Intro>()))->lastTransitionOutOfThisState.empty());
    boss.BuildBossFight();
    // The number of built objects is taken after one build and compared after another, so a second
    // call that made anything again would show up here.
    const size_t built = boss.builtObjects.size();
    boss.BuildBossFight();
    EXPECT_EQ(boss.builtObjects.size(), built);
}

// Sets up a hero whose companion has been put away and stored, then lets the boss's room entry
// bring it back. The asserts in between prove that the start is right: no companion out and one
// stored.
TEST_F(BlackZiroveBossTest, EnteringTheRoomBringsBackTheHerosStoredCompanions)
{
    engine::Templates::Register("zirove test familiar", [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<Familiar>(); });
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {0.0f, 0.0f, 0.0f}).GetComponent<Player>();
    // OnPlayerEnterRoom is given no hero, so the stage is where he has to be found.
    stage.m_Player = &hero;
    PlayerFamiliarManager& familiars = PlayerFamiliarManager::Ensure(hero);
    // Ties the familiar type to the template registered above, so AddFamiliar has something to
    // create for it.
    familiars.m_Familiars_prefabs.push_back({Familiar::FamiliarType::Grivane, "zirove test familiar"});
    ASSERT_NE(familiars.AddFamiliar(Familiar::FamiliarType::Grivane, false, nullptr, false, false, false, 1, -1, -1), nullptr);
    familiars.DisableAllFamiliars(false, true, false);
    // The list of active companions is read only after a step, once the disabling has taken effect
    // in the world.
    StepFixed();
    ASSERT_TRUE(familiars.GetAllFamiliars().empty());
    ASSERT_EQ(familiars.LastDisabledFamiliarsInfo().size(), 1u);
    BlackZiroveBoss& boss = MakeBoss();
    boss.OnPlayerEnterRoom();
    ASSERT_EQ(familiars.GetAllFamiliars().size(), 1u);
    EXPECT_EQ(familiars.GetAllFamiliars()[0]->m_Type, Familiar::FamiliarType::Grivane);
    // The stored entry must be used up by the return, or another entry into the room could bring
    // the same companion back twice.
    EXPECT_TRUE(familiars.LastDisabledFamiliarsInfo().empty()) << "brought back once";
    // The stage lets go of the hero before the world is torn down.
    stage.m_Player = nullptr;
}

// The room's pan target is the boss, which the camera keeps within this room's stops once it takes
// the room; the fight is built there even while the camera still holds the room the hero left.
TEST_F(BlackZiroveBossTest, TheFightIsBuiltWhereThisRoomsStopsHoldTheCamera)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    Level& room = world.CreateObject("shaft").AddComponent<Level>();
    room.m_Width = 32;
    room.m_Height = 22;
    stage.m_CurrentLevel = &room;
    struct Case {
        const char* name;
        bool stops;
        float builtX;
    };
    // 512 wide, a view 480 wide: with both side stops the camera's x stays within 240..272.
    const Case kCases[] = {{"stopped at both sides", true, 272.0f}, {"no stops", false, 368.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The stops and the view's half size must be set before CalculateLimits, which works the
        // limits out from them.
        room.m_CameraStopsLeft = room.m_CameraStopsRight = c.stops;
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        camera.m_Level = nullptr;
        camera.CalculateLimits(&room);
        BlackZiroveBoss& boss = MakeBoss();
        boss.GetObject().SetPosition(engine::Vec3{368.0f, -100.0f, 0.0f});
        camera.SetCameraOnManualTarget(boss.GetObject().Position(), false, 5.0f, 10.0f, 10.0f, false);
        boss.BuildBossFight();
        const engine::SceneObject* embers = nullptr;
        // Searches only what this boss built, so objects from the case before cannot be mistaken
        // for his. An entry's object may be gone, hence the check of Get before its name is read.
        for (const auto& o : boss.builtObjects) {
            if (o.Get() && o.Get()->Name() == BlackZiroveZirovemareEmberParticleSpawner::kObjectName) embers = o.Get();
        }
        ASSERT_NE(embers, nullptr);
        EXPECT_FLOAT_EQ(embers->Position().x, c.builtX);
        EXPECT_FLOAT_EQ(cam.Position().x, c.builtX) << "the camera is put on the same frame";
        // Removes this case's boss, and the step lets the removal take effect before the next case
        // makes another.
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// The drill wants to sit 99.5 above the screen's bottom. A camera too low lifts the drill and his
// resting height by the shortfall; one higher than that lowers the filter, smoke, lava and death
// floor by the excess; at exactly 99.5 nothing moves.
TEST_F(BlackZiroveBossTest, TheDrillsGapToTheScreenBottomLiftsHimOrLowersTheLava)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    Level& room = world.CreateObject("shaft").AddComponent<Level>();
    room.m_Width = 32;
    room.m_Height = 22;
    stage.m_CurrentLevel = &room;
    struct Case {
        const char* name;
        // With the camera at -100, the screen's bottom is at -100 less the half height and the
        // drill is at -131. For 120 the bottom is -220 and the gap 89, which is 10.5 short of
        // 99.5, so the drill rises to -120.5.
        float halfHeight;   // the gap is the half height less 31
        float drillY;
        float lift;
        float lavaY;
    };
    // The camera sits at y -100, so the drill's own height is -131.
    const Case kCases[] = {
        {"gap 89, below", 120.0f, -120.5f, 10.5f, -204.0f},
        {"gap 99.5, at", 130.5f, -131.0f, 0.0f, -214.5f},
        {"gap 104, above", 135.0f, -131.0f, 0.0f, -214.5f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        camera.WIDTH = 240.0f;
        camera.HEIGHT = c.halfHeight;
        camera.m_Level = nullptr;
        camera.CalculateLimits(&room);
        BlackZiroveBoss& boss = MakeBoss();
        // The height of -100 becomes the camera's through the manual target below, and x 256 is
        // the middle of a room 512 wide.
        boss.GetObject().SetPosition(engine::Vec3{256.0f, -100.0f, 0.0f});
        camera.SetCameraOnManualTarget(boss.GetObject().Position(), false, 5.0f, 10.0f, 10.0f, false);
        room.m_BlackZiroveLavaY = 0.0f;
        boss.BuildBossFight();
        // An assert and not an expectation, because all the heights below are worked out from the
        // camera standing at -100.
        ASSERT_FLOAT_EQ(cam.Position().y, -100.0f);
        // His flight in follows the lifted drill: -120.5 + 48 = -72.5 in the first case and -131 +
        // 48 = -83 in the others.
        EXPECT_FLOAT_EQ(boss.sharedData.positionAtStartOfFight.y, c.drillY + 48.0f) << "he flies in to 48 above the drill";
        EXPECT_FLOAT_EQ(boss.sharedData.restingBossY, -100.0f + values.distanceFromScreenCentre + c.lift);
        EXPECT_FLOAT_EQ(room.m_BlackZiroveLavaY, c.lavaY);
        engine::Destroy(&boss.GetObject());
        StepFixed();
    }
}

// Changes made through a state's setters last only as long as that state. Intro changes them here,
// and leaving it must restore them without the next state having to know what was changed.
TEST_F(BlackZiroveBossTest, LeavingAStatePutsBackTheDefencesItChanged)
{
    BlackZiroveBoss& boss = MakeBoss();
    BlackZiroveState& intro = *boss.CurrentState();
    engine::BoxCollider& box = *boss.solidCollider->GetComponent<engine::BoxCollider>();
    Enemy& enemy = *boss.enemy;
    intro.SetDefenceBox({10.0f, 4.0f}, {0.0f, -6.0f});
    EXPECT_FLOAT_EQ(box.Size().x, 10.0f);
    EXPECT_FLOAT_EQ(box.Offset().y, -6.0f);
    intro.SetHittable(false);
    intro.SetHarmful(false);
    intro.SetBoppable(false);
    // Takes away both the knock-back and the wind's push, unlike SetNoKnockback at the end of the
    // test.
    intro.SetUnpushable();
    intro.SetDamageDealt(2);
    // Hittable and harmful are switched through whole child objects: the solid collider takes the
    // hits and the attack triggers deal the damage.
    EXPECT_FALSE(boss.solidCollider->ActiveSelf());
    EXPECT_FALSE(boss.attackTriggers->ActiveSelf());
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.0f);
    EXPECT_FALSE(enemy.m_CanBePushedByWind);
    EXPECT_EQ(enemy.m_Damage, 2);

    boss.OnDialogueEnd();   // Intro is left
    EXPECT_FLOAT_EQ(box.Size().x, 26.0f);
    EXPECT_FLOAT_EQ(box.Size().y, 28.0f);
    EXPECT_FLOAT_EQ(box.Offset().y, 0.0f);
    EXPECT_TRUE(boss.solidCollider->ActiveSelf());
    EXPECT_TRUE(boss.attackTriggers->ActiveSelf());
    EXPECT_TRUE(enemy.m_Boppable);
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.3f);
    // The knock-back on death is not brought back with the ordinary one: it is 0 while he fights
    // on.
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValueOnDeath, 0.0f);
    EXPECT_TRUE(enemy.m_CanBePushedByWind);
    EXPECT_EQ(enemy.m_Damage, 1);

    // No knock-back alone leaves the wind's push as it was.
    boss.CurrentState()->SetNoKnockback();
    EXPECT_FLOAT_EQ(enemy.m_KnockbackValue, 0.0f);
    EXPECT_TRUE(enemy.m_CanBePushedByWind);
}

// Templates as a room's cells name them.
class RegisteredTemplates : public DefaultLevelContext {
public:
    // A cell's name is looked up as a template name without any change. An unknown name gives
    // nullopt, so the caller can tell it from a match.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

// For tests that use the registered templates and levels built from cells, where the hand-made
// boss of the other fixture would not show what the templates set up.
class BlackZiroveRoomTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        BlackZiroveParts::RegisterTemplates();
        // A boss that is not the black zirove: an enemy made a boss by the shared boss parts,
        // without his component.
        engine::Templates::Register("BlackZiroveTest_otherBoss", [](engine::SceneObject& root, const engine::Value&) {
            BossParts::MakeBoss(root.AddComponent<Enemy>());
        });
        Level::SetContext(&context);
    }
    // The level code keeps a pointer to this fixture's context, shared by all levels, so it must
    // be cleared before the fixture and its context go away.
    void TearDown() override { Level::SetContext(nullptr); }
    RegisteredTemplates context;
};

// Creates one cell in a new level per case. Both cells must mark the level as a boss level, which
// shows that the second flag depends on which boss it is and not on there being one.
TEST_F(BlackZiroveRoomTest, OnlyHisOwnTemplateMarksTheRoomAsHis)
{
    struct Case {
        const char* cell;
        bool blackZiroveRoom;
    };
    for (const Case c : {Case{"BlackZirove", true}, Case{"BlackZiroveTest_otherBoss", false}}) {
        SCOPED_TRACE(c.cell);
        Level& level = world.CreateObject("Level test(0)").AddComponent<Level>();
        level.m_Width = 32;
        level.m_Height = 40;
        engine::SceneObject* boss = level.CreateObject("a", c.cell, 16, 20, 0, false);
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(level.m_IsBossLevel);
        EXPECT_EQ(level.m_IsBlackZiroveBossLevel, c.blackZiroveRoom);
        const Enemy* enemy = boss->GetComponent<Enemy>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->IsBlackZiroveBoss(), c.blackZiroveRoom);
    }
}

// His references make the hit-back's copy of his body picture once: beside the body, where his body
// stands, hidden, reached by hit flashes, and tinted with the body and the wings.
TEST_F(BlackZiroveRoomTest, HisReferencesCopyTheBodyPictureForTheHitBackOnce)
{
    engine::SceneObject& o = engine::Templates::Instantiate(BlackZiroveBoss::kTemplate, {100.0f, -50.0f, 0.0f});
    BlackZiroveBoss& boss = *o.GetComponent<BlackZiroveBoss>();
    boss.GetReferences();
    // Called again on purpose: the second call has to find the copy that the first one left and
    // must not add another.
    boss.GetReferences();
    engine::SpriteRenderer* copy = boss.bodyHitBackRenderer;
    ASSERT_NE(copy, nullptr);
    engine::SceneObject& body = boss.bodyRenderer->GetObject();
    EXPECT_EQ(copy->GetObject().Name(), BlackZiroveBoss::kHitBackRendererName);
    EXPECT_EQ(copy->GetObject().Parent(), body.Parent());
    EXPECT_EQ(copy->GetObject().SiblingIndex(), body.SiblingIndex() + 1);
    int copies = 0;
    // Counts by name among the body's siblings, each match adding 1, so a second copy would be
    // seen even if the boss no longer pointed at it.
    for (const auto& child : body.Parent()->Children()) copies += child->Name() == BlackZiroveBoss::kHitBackRendererName;
    EXPECT_EQ(copies, 1) << "made once";
    EXPECT_NEAR(copy->GetObject().Position().x, body.Position().x, 1e-4f);
    EXPECT_NEAR(copy->GetObject().Position().y, body.Position().y, 1e-4f);
    EXPECT_EQ(copy->GetSprite(), boss.bodyRenderer->GetSprite());
    EXPECT_EQ(copy->SortingOrder(), boss.bodyRenderer->SortingOrder());
    EXPECT_FALSE(copy->IsEnabled());
    bool flashed = false;
    // The enemy's flash list holds handles, so each is resolved and compared with the copy; one
    // match is enough.
    for (const auto& r : boss.enemy->m_AdditionalSpriteRenderers) flashed |= r.Get() == copy;
    EXPECT_TRUE(flashed);
    // The order is checked as well: body, copy, wings.
    EXPECT_EQ(boss.renderers, (std::vector<engine::SpriteRenderer*>{boss.bodyRenderer, copy, boss.wingsRenderer}));
}

// Drives the cut-in by calling Step directly and without a hero, so only its movement is tested:
// in from the side, two bumps, then at rest on the deck.
TEST_F(BlackZiroveBossTest, CutInBumpsTwiceOnItsCurveThenSitsOnTheDeck)
{
    engine::SceneObject& deck = world.CreateObject("deck");
    deck.SetPosition(engine::Vec3{256.0f, -191.0f, 0.0f});
    BlackZiroveDelvarEntrance& cut = world.CreateObject("cut in").AddComponent<BlackZiroveDelvarEntrance>();
    cut.ReadShippedValues();
    ASSERT_TRUE(cut.movementCurve.has_value());
    // No hero is passed, so Init and the steps must also work with null.
    cut.Init(nullptr, deck.Position(), false, &deck, 0.0f);
    EXPECT_FLOAT_EQ(cut.GetObject().Position().x, 256.0f + 160.0f);   // beside the drill, on the entrance's side
    // The impacts are noticed through the lines the cut-in logs, so the capture has to exist
    // before the first step.
    engine::LogCapture log;
    int firstImpactStep = -1;
    int secondImpactStep = -1;
    for (int step = 0; step < 150 && !cut.HasLanded(); ++step) {
        cut.Step();
        // The log keeps its lines, so the text is found on every step after the impact too; the
        // check for a negative value keeps the first step only.
        if (firstImpactStep < 0 && log.Contains(engine::LogLevel::INFO, "impact 1")) firstImpactStep = step;
        if (secondImpactStep < 0 && log.Contains(engine::LogLevel::INFO, "impact 2")) secondImpactStep = step;
    }
    ASSERT_TRUE(cut.HasLanded());
    EXPECT_GE(firstImpactStep, 0);
    EXPECT_GT(secondImpactStep, firstImpactStep);
    // Landing makes the cut-in a child of the deck, so it moves along with it from then on.
    EXPECT_EQ(cut.GetObject().Parent(), &deck);
    EXPECT_NEAR(cut.GetObject().Position().x, 256.0f, 1e-3f);
    EXPECT_NEAR(cut.GetObject().Position().y, -191.0f, 1e-3f);
}

// The shipped cut-in draws the hero while he is hidden: it flies in, plays each bump as it lands and
// gets up on the deck; only when "get up" ends is he back, free and facing the shaft.
TEST_F(BlackZiroveBossTest, TheCutInDrawsTheHiddenHeroUntilHisGetUpEnds)
{
    BlackZiroveParts::RegisterTemplates();
    world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {0.0f, 0.0f, 0.0f}).GetComponent<Player>();
    // A step with the hero in the world before the cut-in takes him over.
    StepFixed();
    engine::SceneObject& deck = world.CreateObject("deck");
    deck.SetPosition(engine::Vec3{256.0f, -191.0f, 0.0f});
    engine::SceneObject& o = engine::Templates::Instantiate(BlackZiroveDelvarEntrance::kTemplate, {256.0f, -191.0f, 0.0f});
    BlackZiroveDelvarEntrance& cut = *o.GetComponent<BlackZiroveDelvarEntrance>();
    // The cut-in destroys its own object at the end. The handle then gives null, while the plain
    // references to it must no longer be used.
    engine::Handle<engine::SceneObject> cutObject(&o);
    cut.Init(&hero, deck.Position(), false, &deck, 0.0f);
    ASSERT_NE(cut.animated, nullptr);
    EXPECT_FALSE(hero.GetObject().ActiveSelf()) << "hidden while the cut-in draws him";
    EXPECT_TRUE(hero.Input()->DisabledInput());
    EXPECT_TRUE(cut.spriteRenderer->FlipX()) << "coming from the right, it faces left";
    EXPECT_EQ(cut.animated->GetCurrentAnimation(), BlackZiroveDelvarEntrance::kFlyClip);
    std::vector<std::string> clips;
    // The handle is checked before the cut-in is touched in each round, and StepFixed comes last
    // in the loop because it is the call in which the object may disappear. The 400 stops a cut-in
    // that never ends.
    for (int step = 0; step < 400 && cutObject.Get(); ++step) {
        const std::string clip = cut.animated->GetCurrentAnimation();
        // Stores a clip only when it differs from the last one, so the list becomes the order of
        // clips however many steps each lasts.
        if (clips.empty() || clips.back() != clip) clips.push_back(clip);
        if (cut.HasLanded() && clip != std::string(BlackZiroveDelvarEntrance::kGetUpClip)) ADD_FAILURE() << "landed without getting up";
        EXPECT_FALSE(hero.GetObject().ActiveSelf()) << "step " << step;
        StepFixed();
    }
    EXPECT_EQ(cutObject.Get(), nullptr) << "the cut-in goes when he is up";
    // Compares the whole list, so a clip that is skipped, repeated or out of order fails here.
    EXPECT_EQ(clips, (std::vector<std::string>{"fly", "impact 1", "impact 2", "get up"}));
    EXPECT_TRUE(hero.GetObject().ActiveSelf());
    EXPECT_FALSE(hero.Input()->DisabledInput());
    EXPECT_TRUE(hero.m_GoingRight) << "he turns to face the shaft";
}

} // namespace
