// The floating crystal: its screen tests and removal rule, the hit table (bat and parry speeds,
// the spike's rule, the hive's course), the deflection cones toward the ally, the shared sorting
// counters, the captured-boss pick, and the hurt boxes after a drop.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/crystals/FloatingCrystalTelegraph.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using TYPE = FloatingCrystal::TYPE;
using STATE = FloatingCrystal::STATE;

// Gives each test its own world with a camera, a stage and a hero. Tests build crystals through
// Crystal(), place plain objects through Hitter(), and then read the crystal's members directly,
// so they check state rather than pictures.
class FloatingCrystalTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The template has to be registered before Crystal() can instantiate it.
        FloatingCrystal::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        // These are half sizes: with the camera at the origin the view runs from -240 to 240
        // across and from -135 to 135 up. The coordinates in the tests are worked out from those
        // edges, so changing them shifts nearly every expected value.
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 135.0f;
        cam.SetPosition({0.0f, 0.0f, 0.0f});
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        // The hero stays inactive throughout; tests use it only as a position and as the object
        // that hits.
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        // Both counters are static and carry over from one test to the next, so they are put back
        // to their defaults here. A test that needs a particular count overwrites them afterwards.
        FloatingCrystal::nextSortingOrder = FloatingCrystal::defaultSortingOrder;
        FloatingCrystal::nextHitSortingOrder = FloatingCrystal::defaultHitSortingOrder;
    }
    void TearDown() override
    {
        // These statics outlive the test, while the objects they refer to belong to its world.
        // Clearing them stops a later test from deflecting toward an ally that no longer exists.
        FloatingCrystal::s_Ally = nullptr;
        FloatingCrystal::s_AllyShield = nullptr;
    }
    // Instantiates the template at the given place and then calls Init, which gives the crystal
    // its type. The world owns the object, so the returned reference holds only as long as that
    // object lives.
    FloatingCrystal& Crystal(TYPE type, engine::Vec3 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(FloatingCrystal::kTemplate, at);
        FloatingCrystal* c = o.GetComponent<FloatingCrystal>();
        EXPECT_NE(c, nullptr);
        c->Init(type);
        return *c;
    }
    // A bare object with nothing but a position. It serves as the source of a hit, and also as the
    // ally, the shield or the hand where a test needs one.
    engine::SceneObject& Hitter(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("hitter");
        o.SetPosition(at);
        return o;
    }
    // The tag on the first hurt box shows whom the crystal harms at the moment: "kill player"
    // before it is turned, "kill enemies" after. It needs at least one hurt box, since front() on
    // an empty list is undefined.
    static std::string HurtTag(const FloatingCrystal& c) { return c.m_HurtBoxes.front()->GetObject().Tag(); }

    CameraController* camera = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
};

TEST_F(FloatingCrystalTest, ScreenTestsIncludeTheirBoundsAndWaitingCrystalsStay)
{
    struct Off {
        engine::Vec3 pos;
        float padding;
        bool off;
    };
    // Positive padding widens the view and negative padding shrinks it. With 64 the limits are 240
    // + 64 = 304 and 135 + 64 = 199; with -64 they are 176 and 71. A point exactly on a limit
    // still counts as on screen, and half a unit beyond it does not.
    const Off offs[] = {
        {{240.0f, 135.0f, 0.0f}, 0.0f, false},  {{240.5f, 0.0f, 0.0f}, 0.0f, true},   {{-304.0f, -199.0f, 0.0f}, 64.0f, false},
        {{0.0f, -199.5f, 0.0f}, 64.0f, true},   {{176.0f, 71.0f, 0.0f}, -64.0f, false}, {{176.5f, 0.0f, 0.0f}, -64.0f, true},
    };
    for (const Off& o : offs) {
        SCOPED_TRACE(testing::Message() << o.pos.x << "," << o.pos.y << " pad " << o.padding);
        EXPECT_EQ(FloatingCrystal::IsOffScreen(o.pos, o.padding, 0.0f), o.off);
    }
    struct Remove {
        engine::Vec3 pos;
        bool batted;
        STATE behaviour;
        // Matters for shots: the same position far below the view keeps a shot that has not
        // entered and removes one that has.
        bool entered;
        bool removed;
    };
    // A drifting crystal goes only when it is past the right edge or far above the top, because
    // below and left is where crystals wait. A batted one goes on whichever side it leaves by more
    // than 64, so x = -400 removes it and x = 304 does not.
    const Remove removes[] = {
        {{-1000.0f, -1000.0f, 0.0f}, false, STATE::FLOAT, false, false},   // waits below-left, where new ones come from
        {{305.0f, 0.0f, 0.0f}, false, STATE::FLOAT, false, true},          // 65 right of the right edge
        {{0.0f, 296.0f, 0.0f}, false, STATE::FLOAT, false, true},          // 161 above the top
        {{0.0f, 294.0f, 0.0f}, false, STATE::FLOAT, false, false},
        {{0.0f, -400.0f, 0.0f}, false, STATE::SHOOT, false, false},        // a shot not yet well inside
        {{0.0f, -400.0f, 0.0f}, false, STATE::SHOOT, true, true},
        {{0.0f, -400.0f, 0.0f}, false, STATE::FLOAT, true, false},
        {{-400.0f, 0.0f, 0.0f}, true, STATE::FLOAT, false, true},          // batted: gone as soon as it is out
        {{304.0f, 0.0f, 0.0f}, true, STATE::SHOOT, true, false},           // exactly 64 out is still in
    };
    for (const Remove& r : removes) {
        SCOPED_TRACE(testing::Message() << r.pos.x << "," << r.pos.y);
        EXPECT_EQ(FloatingCrystal::ShouldRemove(r.pos, r.batted, r.behaviour, r.entered), r.removed);
    }
}

TEST_F(FloatingCrystalTest, ARemovedPlainCrystalWaitsForReuseAndACapturedBossOneIsDestroyed)
{
    // 303.9 is only 0.1 short of the 304 limit, so a step or two of slow drift is enough to
    // trigger removal.
    FloatingCrystal& plain = Crystal(TYPE::STANDARD, {303.9f, 0.0f, 0.0f});
    FloatingCrystal& boss = Crystal(TYPE::HIVE, {303.9f, 10.0f, 0.0f});
    // Taken before stepping, while the object surely exists. After the steps the boss reference
    // must not be used, because the crystal behind it may be gone.
    const engine::Handle<engine::SceneObject> bossObject(&boss.GetObject());
    StepFixed(2);   // the drift carries both past 64 right of the edge
    EXPECT_FALSE(plain.GetObject().ActiveSelf());
    EXPECT_FALSE(plain.GetObject().IsDestroyed());
    // Deactivation is checked straight after the fixed steps, but destruction only once a whole
    // frame has run.
    RunFrame(0.02);
    // Liveness through a handle: once destroyed its memory is gone.
    EXPECT_TRUE(!bossObject || !bossObject->ActiveInHierarchy());
}

TEST_F(FloatingCrystalTest, HitsFollowTheTableOfStateAndType)
{
    struct Case {
        TYPE type;
        bool shot;
        bool parry;
        float speed;     // after the hit
        bool turned;     // flies away from the hitter
        const char* tag;
    };
    // Shot speeds come from the move settings, so retuning those does not break the table. The bat
    // speed 230, the parry speed 300 and the drift speed 25 are written out, and changing them in
    // the crystal means changing them here.
    const float shot = Enchantress::Settings().m_ShootCrystal.m_Power;
    const float tinkerShot = Enchantress::Settings().m_TinkerShootPower;
    const float hiveShot = Enchantress::Settings().m_HiveShootPower;
    // A bat speeds a drifting standard crystal up to 230 but leaves a shot one at its shot speed,
    // while shot tinker and mole crystals go to 230. In both parry rows the speed becomes 300,
    // whatever the type.
    const Case cases[] = {
        {TYPE::STANDARD, false, false, 230.0f, true, "kill enemies"},
        {TYPE::STANDARD, false, true, 300.0f, true, "kill enemies"},
        {TYPE::STANDARD, true, false, shot, true, "kill enemies"},
        {TYPE::SPIKE, false, false, 25.0f, false, "kill player"},   // the hero cannot turn a spike
        {TYPE::SPIKE, false, true, 300.0f, true, "kill enemies"},
        {TYPE::TINKER, true, false, 230.0f, true, "kill enemies"},
        {TYPE::MOLE, true, false, 230.0f, true, "kill enemies"},
        {TYPE::HIVE, true, false, hiveShot, false, "kill player"},  // knocked aside, still hunting
        {TYPE::SPORE, true, false, Enchantress::Settings().m_SporeShootPower, true, "kill enemies"},
    };
    (void)tinkerShot;
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        // With the crystal at the origin and the hitter 10 to its left, flying away means exactly
        // (1, 0).
        FloatingCrystal& crystal = Crystal(c.type, {0.0f, 0.0f, 0.0f});
        if (c.shot) {
            // Shot straight up, so a turn from (0, 1) to (1, 0) cannot be mistaken for the old
            // course.
            crystal.Shoot({0.0f, 1.0f, 0.0f});
            ASSERT_EQ(crystal.State(), STATE::SHOOT);
        }
        // Read after Shoot, so for the hive it is the shot's direction that has to survive the
        // hit.
        const engine::Vec3 before = crystal.m_FloatDir;
        engine::SceneObject& from = Hitter({-10.0f, 0.0f, 0.0f});
        if (c.parry) crystal.OnHitByVerava(from);
        else crystal.Hit(&from, true, false, false);
        // Holds for every row, including the spike and the hive that keep their course: the hit is
        // recorded even when it does not turn the crystal.
        EXPECT_TRUE(crystal.m_HitByProtagonist);
        EXPECT_FLOAT_EQ(crystal.m_FloatSpeed, c.speed);
        if (c.turned) {
            EXPECT_NEAR(crystal.m_FloatDir.x, 1.0f, 1e-5f);
            EXPECT_NEAR(crystal.m_FloatDir.y, 0.0f, 1e-5f);
        } else {
            // Compared exactly, since the direction must be left untouched and not merely worked
            // out again to nearly the same value.
            EXPECT_EQ(crystal.m_FloatDir.x, before.x);
            EXPECT_EQ(crystal.m_FloatDir.y, before.y);
        }
        EXPECT_EQ(HurtTag(crystal), c.tag);
        EXPECT_EQ(crystal.State(), c.shot ? STATE::SHOOT : STATE::FLOAT) << "a hit changes course, not state";
    }
}

TEST_F(FloatingCrystalTest, AHeldOrGlidingCrystalCannotBeHit)
{
    FloatingCrystal& crystal = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
    engine::SceneObject& from = Hitter({-10.0f, 0.0f, 0.0f});
    // The crystal is first held and then set gliding, and hits are refused in both phases. The
    // hits come through Hit and OnHitByPlayer, so each entry point has to make the check itself or
    // pass it on.
    crystal.OnSuckStart();
    crystal.Hit(&from, true, false, false);
    EXPECT_FALSE(crystal.m_HitByProtagonist);
    EXPECT_FALSE(crystal.CanBeHitByVerava());
    crystal.SetOnMoveToLocalZero(from);
    crystal.Hit(&from, true, false, false);
    EXPECT_FALSE(crystal.m_HitByProtagonist);
    crystal.OnHitByPlayer(nullptr, false);
    EXPECT_FALSE(crystal.m_HitByProtagonist);
}

TEST_F(FloatingCrystalTest, ABatNearTheLineToTheAllyFliesExactlyToItUnlessTheHeadIsInLine)
{
    Enchantress::RegisterTemplate();
    engine::SceneObject& boss = engine::Templates::Instantiate(Enchantress::kTemplate, {0.0f, 300.0f, 0.0f});
    RunFrame(0.02);
    Enchantress* body = boss.GetComponent<Enchantress>();
    ASSERT_EQ(Enchantress::Instance(), body);
    // No s_AllyShield is set for the bats below; only the ally matters to them.
    engine::SceneObject& ally = Hitter({100.0f, -20.0f, 0.0f});   // its point 20 above: (100, 0)
    FloatingCrystal::s_Ally = &ally;
    hero->GetObject().SetPosition({0.0f, 0.0f, 0.0f});
    struct Case {
        engine::Vec3 crystal;
        engine::Vec3 head;
        bool toAlly;
    };
    // The hero stands at the origin, so the angle is that of the crystal's own position: atan(2.5
    // / 10) is about 14 degrees and atan(3 / 10) about 16.7. The cone's limit lies between the
    // two. In the last row the head at (100, 5) is about 3 degrees off the ally line, and that
    // cancels the help.
    const Case cases[] = {
        {{10.0f, 1.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, true},     // ~6 degrees off the ally line
        {{10.0f, 2.5f, 0.0f}, {0.0f, 100.0f, 0.0f}, true},     // ~14 degrees
        {{10.0f, 3.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, false},    // ~17 degrees: straight away
        {{10.0f, 1.0f, 0.0f}, {100.0f, 5.0f, 0.0f}, false},    // the head stands in the same line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.crystal.y << " head " << c.head.x);
        body->m_Head->SetPosition(c.head);
        FloatingCrystal& crystal = Crystal(TYPE::STANDARD, c.crystal);
        const engine::Vec3 d = crystal.GetDeflectDirection(&hero->GetObject(), false);
        // The ally direction is measured from the hero, not from the crystal: from (10, 1) to
        // (100, 0) y would be about -0.011, far outside the tolerance. Otherwise the crystal flies
        // along the line from hero to crystal, for (10, 3) about (0.958, 0.287).
        const engine::Vec3 expected = c.toAlly ? engine::Vec3{1.0f, 0.0f, 0.0f} : c.crystal.Normalized();
        EXPECT_NEAR(d.x, expected.x, 1e-5f);
        EXPECT_NEAR(d.y, expected.y, 1e-5f);
    }
    // Without the ally the hero's bat always flies straight away.
    FloatingCrystal::s_Ally = nullptr;
    FloatingCrystal& crystal = Crystal(TYPE::STANDARD, {10.0f, 1.0f, 0.0f});
    const engine::Vec3 away = engine::Vec3{10.0f, 1.0f, 0.0f}.Normalized();
    EXPECT_NEAR(crystal.GetDeflectDirection(&hero->GetObject(), false).y, away.y, 1e-5f);
    // A parry with the head well in view sends the crystal at the head.
    body->m_Head->SetPosition({0.0f, 100.0f, 0.0f});
    // The shield is to the left and the head straight above, so flying away would give (1, 0) and
    // flying at the head (0, 1). The two outcomes cannot be confused.
    engine::SceneObject& shield = Hitter({-20.0f, 0.0f, 0.0f});
    FloatingCrystal::s_AllyShield = &shield;
    FloatingCrystal& parried = Crystal(TYPE::SPIKE, {0.0f, 0.0f, 0.0f});
    parried.OnHitByVerava(shield);
    // The direction is checked only when the boss counts as in view; the tag is checked either
    // way.
    if (!body->IsOffscreen(-32.0f)) {
        EXPECT_NEAR(parried.m_FloatDir.x, 0.0f, 1e-5f);
        EXPECT_NEAR(parried.m_FloatDir.y, 1.0f, 1e-5f);
    }
    EXPECT_EQ(HurtTag(parried), "kill enemies");
}

TEST_F(FloatingCrystalTest, SortingCountersWrapAndAHitTwiceKeepsItsFirstOrder)
{
    // Each new crystal takes the counter's present value and then moves it on. After 229 it wraps
    // to 170, so starting at 228 shows the wrap within three crystals.
    FloatingCrystal::nextSortingOrder = 228;
    std::vector<int> orders;
    for (int i = 0; i < 3; ++i) orders.push_back(Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f}).SortingOrder());
    EXPECT_EQ(orders, (std::vector<int>{228, 229, 170}));
    // The hit counter wraps from 290 to 231. Crystal a takes 290, b takes 231, and the next value
    // is 232.
    FloatingCrystal::nextHitSortingOrder = 290;
    FloatingCrystal& a = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
    FloatingCrystal& b = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
    engine::SceneObject& from = Hitter({-10.0f, 0.0f, 0.0f});
    a.Hit(&from, false, false, false);
    b.Hit(&from, false, false, false);
    EXPECT_EQ(a.SortingOrder(), 290);
    EXPECT_EQ(b.SortingOrder(), 231);
    a.Hit(&from, false, false, false);
    EXPECT_EQ(a.SortingOrder(), 290) << "a second hit keeps the first order";
    // Still 232, so the second hit on a not only kept its order but also used up no number.
    EXPECT_EQ(FloatingCrystal::nextHitSortingOrder, 232);
}

TEST_F(FloatingCrystalTest, AStandardCrystalShowsOneOfFourLooksWithItsOwnShape)
{
    // The checks hold for whichever look comes up; the loop does not demand that all four appear.
    for (int i = 0; i < 12; ++i) {
        FloatingCrystal& c = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
        ASSERT_GE(c.m_StandardVersion, 1);
        ASSERT_LE(c.m_StandardVersion, 4);
        EXPECT_EQ(c.GetIdleAnimName(), "normal_" + std::to_string(c.m_StandardVersion));
        // Versions count from 1 and the shapes from 0, hence v - 1. Exactly one of the four may be
        // active, or the crystal would be hit in a shape it does not show.
        for (int v = 1; v <= 4; ++v) EXPECT_EQ(c.m_NormalCollision[static_cast<size_t>(v - 1)]->ActiveSelf(), v == c.m_StandardVersion);
        EXPECT_FALSE(c.m_SpikeCollision->ActiveSelf());
        EXPECT_FALSE(c.m_BossCollision->ActiveSelf());
    }
    FloatingCrystal& boss = Crystal(TYPE::SCRAP, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(boss.GetIdleAnimName(), "scrap idle");
    // -1 marks a crystal that has no standard look.
    EXPECT_EQ(boss.m_StandardVersion, -1);
    EXPECT_TRUE(boss.m_BossCollision->ActiveSelf());
}

TEST_F(FloatingCrystalTest, ADroppedCrystalIsHarmlessFor25StepsAndDriftsOnAsBefore)
{
    FloatingCrystal& c = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
    // Saved before the crystal is held, because the drop has to restore this drift and not keep
    // the aim direction given below.
    const engine::Vec3 dir = c.m_FloatDir;
    c.OnSuckStart();
    c.OnAimAtPlayerStart({0.0f, -1.0f});
    EXPECT_TRUE(c.m_UpdateColorChanges);
    c.OnDrop();
    EXPECT_EQ(c.State(), STATE::FLOAT);
    EXPECT_FALSE(c.m_BeingShotAtPlayer);
    EXPECT_FALSE(c.m_UpdateColorChanges);
    engine::SceneObject& hurt = c.m_HurtBoxes.front()->GetObject();
    // The box is checked before each step, so the last check inside the loop comes after 24 steps
    // and the one below after 25. It must therefore come back on exactly the 25th step, half a
    // second at 0.02 a step.
    for (int step = 1; step <= 25; ++step) {
        EXPECT_FALSE(hurt.ActiveSelf()) << "step " << step;
        StepFixed(1);
    }
    EXPECT_TRUE(hurt.ActiveSelf());
    EXPECT_EQ(c.m_FloatDir.x, dir.x);
    EXPECT_FLOAT_EQ(c.m_FloatSpeed, FloatingCrystal::DefaultFloatSpeed);
}

TEST_F(FloatingCrystalTest, ColoursCycleEveryTenthOfASecondWhileHeld)
{
    FloatingCrystal& c = Crystal(TYPE::STANDARD, {0.0f, 0.0f, 0.0f});
    c.StartColorChanges();
    std::vector<int> indices;
    // The index is read after each step, so the change on the fifth step already shows in the
    // fifth entry. That is why the list opens with four zeros while later runs have five, and why
    // it returns to 0 after three colours.
    for (int step = 0; step < 20; ++step) {
        StepFixed(1);
        indices.push_back(c.m_ColorIndex);
    }
    // 0.1 s is five steps of 0.02.
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 1}));
}

TEST_F(FloatingCrystalTest, ACapturedBossAlreadyInThePoolIsNotPickedAgain)
{
    // The picker has to see this generator's pool, so the test first makes sure that it is the
    // current instance.
    CrystalContThreatGenerator& gen = world.CreateObject("stage threats").AddComponent<CrystalContThreatGenerator>();
    ASSERT_EQ(CrystalContThreatGenerator::Instance(), &gen);
    std::set<TYPE> seen;
    // Each pick joins the pool before the next is made, which is what rules it out. After five
    // rounds no boss type is left and the pick falls back to STANDARD.
    for (int i = 0; i < 5; ++i) {
        const TYPE t = FloatingCrystal::GetRandomBossCrystalType();
        ASSERT_TRUE(FloatingCrystal::IsGembore(t));
        // insert reports false in second when the type was already in the set.
        EXPECT_TRUE(seen.insert(t).second) << "picked twice";
        gen.AddCrystalToPool(Crystal(t, {0.0f, -2000.0f, 0.0f}));
    }
    EXPECT_EQ(FloatingCrystal::GetRandomBossCrystalType(), TYPE::STANDARD) << "all five present";
}

TEST_F(FloatingCrystalTest, ACrystalWithoutAHurtBoxIsReportedByName)
{
    engine::SceneObject& o = engine::Templates::Instantiate(FloatingCrystal::kTemplate, {0.0f, 0.0f, 0.0f});
    // The log message quotes the object's name, so it needs one the test can recognise.
    o.SetName("bare crystal");
    FloatingCrystal* c = o.GetComponent<FloatingCrystal>();
    // Emptied before Init, which is where the missing box is reported. The second Init shows that
    // a reused crystal copes with it as well.
    c->m_HurtBoxes.clear();
    engine::LogCapture log;
    c->Init(TYPE::STANDARD);
    c->Init(TYPE::STANDARD);
    EXPECT_TRUE(log.Contains("FloatingCrystal \"bare crystal\": no hurt box"));
    EXPECT_FALSE(c->HasHurtBox());
    StepFixed(3);   // it still drifts
    EXPECT_GT(o.Position().x, 0.0f);
}

TEST_F(FloatingCrystalTest, TheAimWarningComesOnThe28thAimedStepBelowTheViewAndOnlyOnce)
{
    // 40 below the view's bottom edge (-135), held in the hand.
    FloatingCrystal& c = Crystal(TYPE::STANDARD, {0.0f, -175.0f, 0.0f});
    c.OnSuckStart();
    c.GetObject().SetParent(nullptr, true);
    c.OnAimAtPlayerStart({0.0f, 1.0f});
    // 0 means that no warning has appeared yet. The loop ends at the first step that shows one,
    // and the limit of 40 turns a missing warning into a failure instead of an endless loop.
    int appeared = 0;
    for (int step = 1; step <= 40 && !appeared; ++step) {
        StepFixed(1);
        if (c.Telegraph()) appeared = step;
    }
    EXPECT_EQ(appeared, 28);
    ASSERT_NE(c.Telegraph(), nullptr);
    EXPECT_EQ(c.Telegraph()->dir.y, 1.0f) << "it follows the aim while aimed";
    // Risen to within 32 of the bottom edge it is stopped and never comes back for this crystal.
    engine::Handle<FloatingCrystalTelegraph> first = c.Telegraph();
    // 25 below the edge at -135, and so inside the margin of 32 that ends at -167; the starting
    // height of -175 was outside it.
    c.GetObject().SetPosition({0.0f, -160.0f, 0.0f});
    StepFixed(1);
    EXPECT_EQ(c.Telegraph(), nullptr);
    ASSERT_TRUE(first);
    // The crystal has already let go of the warning, but the object still exists and has been told
    // to leave, which only the separate handle can show.
    EXPECT_TRUE(first->shouldExit);
    // Well below the view again, where a first warning would be due, so only the memory of the
    // earlier one holds it back.
    c.GetObject().SetPosition({0.0f, -300.0f, 0.0f});
    StepFixed(5);
    EXPECT_EQ(c.Telegraph(), nullptr);
    // A fresh Init may warn again; a batted crystal never does.
    c.Init(TYPE::STANDARD);
    c.GetObject().SetPosition({0.0f, -300.0f, 0.0f});
    c.Shoot({0.0f, 1.0f, 0.0f});
    // Set by hand, because no aim has run since Init.
    c.m_BeingShotAtPlayer = true;
    StepFixed(1);
    EXPECT_NE(c.Telegraph(), nullptr) << "a shot crystal below the view warns at once";
    // Same height and same shot as the crystal that has just warned, so the hit is the only thing
    // that can make the difference.
    FloatingCrystal& batted = Crystal(TYPE::STANDARD, {50.0f, -300.0f, 0.0f});
    batted.Shoot({0.0f, 1.0f, 0.0f});
    batted.m_BeingShotAtPlayer = true;
    // Placed 10 below, so flying away is straight up, as the shot already was. The warning is
    // withheld because of the bat and not because of a new direction.
    engine::SceneObject& from = Hitter({50.0f, -310.0f, 0.0f});
    batted.Hit(&from, false, false, false);
    StepFixed(1);
    EXPECT_EQ(batted.Telegraph(), nullptr);
}

} // namespace
