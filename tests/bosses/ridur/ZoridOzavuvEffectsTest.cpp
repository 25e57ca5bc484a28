// The drill boss's effects: what one step of the cut throws up (with scripted draws), the molehill
// and drill turns, and on a headless world the molehill pool, the bag and the cut effects reaching
// the pool from the component.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "bosses/ridur/DK_Bag.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/ridur/ZoridOzavuvRules.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "stage/StageController.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"

namespace {

namespace ZR = ZoridOzavuvRules;
using Enemies::ZoridOzavuv::ZoridOzavuv;
using Kind = ZR::CutEffect;

// Draws handed out in order; running dry is a fault of the test (an extra draw by the code).
struct Script {
    std::deque<float> reals;
    std::deque<int> ints;
    // Counts draws made after a queue ran dry. Such a draw gets its low bound, so the effect code
    // can finish the step and the test then reports the surplus.
    int extra = 0;
    // Both lambdas hold this Script by pointer, so it must stay alive and in place for as long as
    // the returned draws are used.
    ZR::EffectDraws Draws()
    {
        return {[this](float lo, float hi) {
                    if (reals.empty()) { ++extra; return lo; }
                    const float v = reals.front();
                    reals.pop_front();
                    // A scripted value must lie in the range the code asks for, both ends
                    // included, so a range that became narrower shows up here.
                    EXPECT_GE(v, lo);
                    EXPECT_LE(v, hi);
                    return v;
                },
                [this](int lo, int hi) {
                    if (ints.empty()) { ++extra; return lo; }
                    const int v = ints.front();
                    ints.pop_front();
                    EXPECT_GE(v, lo);
                    EXPECT_LE(v, hi);
                    return v;
                }};
    }
};

// A room from x 16 to 496, floor 32, ceiling 352; the entrance hole spans x 48..128 at the top.
constexpr ZR::Bounds kRoom{16.0f, 496.0f, 32.0f, 352.0f};
constexpr float kWallLeft = 16.0f;
constexpr float kCeiling = 352.0f;

// Debris moves the point by a real draw times d.x and a whole draw times d.y: from (200, 200) with
// d (1, 0), 4 and -7 give (204, 200). A spark is placed by an offset of the same kind and flies
// along it at unit length: 3 and 4 give (203, 204) and (0.6, 0.8). With d straight up the real 9
// counts for nothing and a further whole draw of 8 becomes the x offset, hence the offset (8, -6)
// and the motion (0.8, -0.6).
TEST(ZoridOzavuvEffectsRulesTest, EachStepThrowsSmokeDebrisAndSparksByItsMultiples)
{
    struct Case {
        const char* what;
        int counter;
        engine::Vec2 p, d;
        // Decides what becomes of a point outside the room: true pulls it onto the bound it
        // passed, false drops the effect.
        bool clamp;
        // In the order drawn: for debris the x offset, then the two parts of the velocity, then a
        // spark's x offset when the same step throws one.
        std::vector<float> reals;
        std::vector<int> ints;
        // Compared place by place, so the order counts: smoke before debris at 15, debris before
        // the spark at 35.
        std::vector<ZR::CutEffectSpawn> expected;
    } const kCases[] = {
        {"a step of no multiple", 1, {200, 200}, {1, 1}, false, {}, {}, {}},
        {"every third: smoke where the drill is", 3, {200, 200}, {1, 1}, false, {}, {}, {{Kind::SMOKE, {200, 200}, {}}}},
        {"every fifth: debris from the moved point", 5, {200, 200}, {1, 0}, false, {4.0f, 1.5f, -3.0f}, {-7},
         {{Kind::DEBRIS, {204, 200}, {1.5f, -3.0f}}}},
        {"every seventh: a spark off its offset", 7, {200, 200}, {1, 1}, false, {3.0f}, {4},
         {{Kind::SPARK, {203, 204}, {0.6f, 0.8f}}}},
        {"fifteen: smoke then debris", 15, {200, 200}, {1, 1}, false, {2.0f, 0.0f, -2.0f}, {2},
         {{Kind::SMOKE, {200, 200}, {}}, {Kind::DEBRIS, {202, 202}, {0.0f, -2.0f}}}},
        {"thirty-five: the spark flies from the point the debris step moved", 35, {200, 200}, {1, 1}, false,
         {10.0f, -1.0f, -3.0f, 3.0f}, {-10, 4},
         {{Kind::DEBRIS, {210, 190}, {-1.0f, -3.0f}}, {Kind::SPARK, {213, 194}, {0.6f, 0.8f}}}},
        {"straight up: the spark goes right of the cut", 7, {200, 200}, {0, 1}, false, {9.0f}, {-6, 8},
         {{Kind::SPARK, {208, 194}, {0.8f, -0.6f}}}},
        {"inside the entrance hole nothing shows", 3, {80, 350}, {1, 1}, true, {}, {}, {}},
        {"clamped: a point past the right wall is put on it", 3, {600, 100}, {1, 1}, true, {}, {}, {{Kind::SMOKE, {496, 100}, {}}}},
        {"not clamped: a point off the bounds shows nothing", 3, {600, 100}, {1, 1}, false, {}, {}, {}},
        {"debris off the bounds draws no velocity", 5, {496, 100}, {1, 0}, false, {16.0f}, {0}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Script script;
        script.reals.assign(c.reals.begin(), c.reals.end());
        script.ints.assign(c.ints.begin(), c.ints.end());
        const std::vector<ZR::CutEffectSpawn> got = ZR::CutEffects(c.counter, c.p, c.d, kRoom, c.clamp, kWallLeft, kCeiling, script.Draws());
        // The number of draws is checked as strictly as the spawns. In the last case the debris
        // lands at 496 + 16 = 512, past the right wall, and must stop after its two offset draws;
        // a velocity drawn anyway would be counted here.
        EXPECT_EQ(script.extra, 0) << "more draws than the step makes";
        EXPECT_TRUE(script.reals.empty() && script.ints.empty()) << "fewer draws than the step makes";
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << i;
            EXPECT_NEAR(got[i].at.x, c.expected[i].at.x, 1e-4f) << i;
            EXPECT_NEAR(got[i].at.y, c.expected[i].at.y, 1e-4f) << i;
            EXPECT_NEAR(got[i].motion.x, c.expected[i].motion.x, 1e-4f) << i;
            EXPECT_NEAR(got[i].motion.y, c.expected[i].motion.y, 1e-4f) << i;
        }
    }
}

// With the left wall at 16 the hole runs from 16 + 32 = 48 to 16 + 112 = 128, both edges inside.
// Its lower edge, 352 - 8 = 344, is outside: 344 fails and 344.1 passes.
TEST(ZoridOzavuvEffectsRulesTest, EntranceHoleEdgesAndTurns)
{
    struct Hole {
        engine::Vec2 p;
        bool inside;
    } const kHoles[] = {{{48, 345}, true}, {{128, 345}, true}, {{47.9f, 345}, false}, {{128.1f, 345}, false},
                        {{80, 344}, false}, {{80, 344.1f}, true}};
    for (const Hole& h : kHoles) EXPECT_EQ(ZR::InEntrance(h.p, kWallLeft, kCeiling), h.inside) << h.p.x << "," << h.p.y;

    struct Turn {
        engine::Vec2 d;
        float degrees;
    } const kTurns[] = {{{0, 1}, 0.0f}, {{1, 0}, 90.0f}, {{0, -1}, 180.0f}, {{-1, 0}, 270.0f}, {{-1, 1}, 315.0f}};
    // Degrees run clockwise from straight up and do not go negative here, so left is 270 rather
    // than -90. The direction need not be of unit length, as (-1, 1) shows.
    for (const Turn& t : kTurns) EXPECT_NEAR(ZR::MolehillAngleDegrees(t.d), t.degrees, 1e-3f) << t.d.x << "," << t.d.y;

    // The angle is 0 when the second point lies straight left of the first, and -90 when it lies
    // straight above.
    EXPECT_NEAR(ZR::PointAtAngleDegrees({0, 0}, {-5, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(ZR::PointAtAngleDegrees({0, 0}, {0, 5}), -90.0f, 1e-3f);
    EXPECT_EQ(ZR::PointAtAngleDegrees({3, 3}, {3, 3}), 0.0f);   // no direction: unturned
    EXPECT_NEAR(ZR::kTintAlpha, 0.5098f, 1e-4f);
}

class ZoridOzavuvEffectsTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        ZoridOzavuv::RegisterTemplates();
        engine::SceneObject& o = world.CreateObject("ZoridOzavuv");
        enemy = &o.AddComponent<Enemy>();
        boss = &o.AddComponent<ZoridOzavuv>();
        boss->_enemy = enemy;
        boss->WallLeftX = 16.0f;
        boss->WallRightX = 496.0f;
        boss->GroundY = 32.0f;
        boss->CeilingY = 352.0f;
        StepFixed();
    }

    Enemy* enemy = nullptr;
    ZoridOzavuv* boss = nullptr;
};

TEST_F(ZoridOzavuvEffectsTest, MolehillsAreReusedAndTheirPoolGrowsOnlyWhenAllAreOut)
{
    Animated* first = boss->PlayMolehill({100, 32}, {0, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCurrentAnimation(), "show");
    Animated* second = boss->PlayMolehill({200, 352}, {0, -1});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both molehills are out and still counted, so the pool lists the shown ones as well as the
    // hidden. The size therefore tells how many were ever made, not how many are free.
    EXPECT_EQ(boss->moleHillPool.size(), 2u);
    EXPECT_NEAR(second->GetObject().Rotation(), 180.0f, 1e-3f);
    EXPECT_NEAR(second->GetObject().Position().x, 200.0f, 1e-3f);

    // Hidden, the first goes back into the pool at the end of "hide" and is the next one handed out.
    boss->HideMolehill(first);
    EXPECT_EQ(first->GetCurrentAnimation(), "hide");
    // 60 steps of 0.02 s are 1.2 s, long enough for the "hide" clip to reach its end, where the
    // object is switched off.
    StepFixed(60);
    EXPECT_FALSE(first->GetObject().ActiveSelf());
    EXPECT_EQ(boss->PlayMolehill({300, 32}, {1, 0}), first);
    EXPECT_EQ(boss->moleHillPool.size(), 2u);
    EXPECT_NEAR(first->GetObject().Rotation(), 90.0f, 1e-3f);
}

TEST_F(ZoridOzavuvEffectsTest, CutEffectsOfTheComponentSkipTheEntranceAndKeepToTheRoomWhenClamped)
{
    // Static so that the captureless lambda below can reach it. It keeps its contents between runs
    // of the test and has to be emptied first.
    static std::vector<ZR::CutEffectSpawn> seen;
    seen.clear();
    ZoridOzavuv::s_EffectObserver = [](const ZR::CutEffectSpawn& s) { seen.push_back(s); };
    // Counter 3 throws smoke alone, which takes no draws, so chance has no say in the result.
    // Clamping does not bring back a point in the hole: 80 is within 48..128 and 351 is above 344.
    boss->PlayRidurEffects(3, {80, 351}, {1, 0}, true);   // the hole
    EXPECT_TRUE(seen.empty());
    boss->PlayRidurEffects(3, {-50, 100}, {1, 0}, true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::SMOKE);
    EXPECT_FLOAT_EQ(seen[0].at.x, 16.0f);
    // The observer belongs to the class, not to one boss, so leaving it set would let effects of
    // later tests keep landing in the list.
    ZoridOzavuv::s_EffectObserver = nullptr;
}

TEST_F(ZoridOzavuvEffectsTest, TheBagWobblesWhenHitAndTheTintFadesToItsStrength)
{
    engine::SceneObject& bagObject = engine::Templates::Instantiate(Enemies::ZoridOzavuv::DK_Bag::kTemplate);
    auto* bag = bagObject.GetComponent<Enemies::ZoridOzavuv::DK_Bag>();
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(bag->GetShake(), nullptr);
    Destructible* hittable = bagObject.GetComponent<Destructible>();
    ASSERT_NE(hittable, nullptr);
    StepFixed();
    EXPECT_FALSE(bag->GetShake()->IsShaking());
    // The event is raised by hand, so no collision is needed: what is checked is the link from the
    // Destructible to the bag's shake.
    hittable->m_OnHitEvent.Invoke(Destructible::HitData{});
    EXPECT_TRUE(bag->GetShake()->IsShaking());
    // The first tick of the wobble runs at once: 1.5 wide, shrinking by 0.87.
    EXPECT_FLOAT_EQ(bag->GetShake()->XShake(), 1.5f * 0.87f);
    EXPECT_FLOAT_EQ(bag->GetShake()->YShake(), 0.0f);
    // A second blow restarts the wobble at full strength.
    StepFixed(10);
    // The wobble must have died down before the second blow, or the check after it could pass
    // without a restart. 1.305 shrunk twice more is already about 0.99.
    EXPECT_LT(bag->GetShake()->XShake(), 1.0f);
    hittable->m_OnHitEvent.Invoke(Destructible::HitData{});
    EXPECT_FLOAT_EQ(bag->GetShake()->XShake(), 1.5f * 0.87f);

    boss->FadeTint(true, false);
    ASSERT_NE(boss->_phase2TintInstance, nullptr);
    StepFixed(60);   // a little over the second of the fade
    auto* fade = boss->_phase2TintInstance->GetComponent<FadeAlpha>();
    ASSERT_NE(fade, nullptr);
    EXPECT_NEAR(fade->CurAlpha(), ZR::kTintAlpha, 1e-3f);
}


TEST_F(ZoridOzavuvEffectsTest, TheBuiltBossesDamageBoxesFollowItsDamageAndReportTheirHeroHits)
{
    engine::SceneObject* made = engine::Templates::TryInstantiate(std::string(ZoridOzavuv::kTemplate), {});
    ASSERT_NE(made, nullptr);
    ZoridOzavuv* built = made->GetComponent<ZoridOzavuv>();
    ASSERT_NE(built, nullptr);
    // The four contact boxes: drill form, top form, body and punch.
    ASSERT_EQ(built->doDamageObjects.size(), 4u);
    int raised = 0;
    // A hit on a box is announced by that box's own m_PlayerEvent; the boss passes it on to this
    // one event, and a link made twice would count 2.
    built->OnDamagePlayerEvent.Add([&raised] { ++raised; });
    built->SetDamageDealt(3);
    for (DoDamage* source : built->doDamageObjects) {
        ASSERT_NE(source, nullptr);
        SCOPED_TRACE(source->GetObject().Name());
        EXPECT_EQ(source->m_DamagePoints, 3);
        EXPECT_TRUE(source->GetObject().CompareTag(std::string(StageController::KILL_PLAYER)));
        EXPECT_FALSE(source->m_EnemyInstantKill);   // it hurts the hero, it slays nothing
        EXPECT_FALSE(source->m_DestroyCollectibles);
    }
    // A hero hit through any box raises the boss's event once.
    built->doDamageObjects[2]->m_PlayerEvent.Invoke(nullptr);
    EXPECT_EQ(raised, 1);
    built->SetDefaultDamageDealt();
    for (DoDamage* source : built->doDamageObjects) EXPECT_EQ(source->m_DamagePoints, 1);
    engine::Destroy(made);
}

} // namespace

namespace {

TEST(ZoridOzavuvTemplatesTest, EveryEffectTemplateTheBossMakesIsRegisteredAndAMissingOneIsNamed)
{
    // The capture starts before the registration, so a complaint logged while the templates
    // register is counted too.
    engine::LogCapture log;
    ZoridOzavuv::RegisterTemplates();
    EXPECT_EQ(log.Count("is not registered"), 0);
    // A bare component already holds the default template names, so the check needs no world and
    // no scene object.
    ZoridOzavuv boss;
    EXPECT_EQ(ZoridOzavuv::ReportMissingEffectTemplates(boss), 0);
    boss._fartCloud = "zorid ozavuv no such cloud";
    boss._skateBack = "zorid ozavuv no such skate";
    EXPECT_EQ(ZoridOzavuv::ReportMissingEffectTemplates(boss), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the fart cloud template \"zorid ozavuv no such cloud\" is not registered"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the back skate template \"zorid ozavuv no such skate\" is not registered"));
}

} // namespace
