// The crystal generator: which levels start and stop it, the one-time lattice, the column every
// 14.142 s, the pool's reuse, the query for a crystal to grab; the aim warning's crossing point
// (also for a level or vertical flight) and its shared request to fade the boss bar; and the
// hand-placed crystal's push and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "bosses/enchantress/crystals/ContinuousThreatCrystals.hpp"
#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "bosses/enchantress/crystals/FloatingCrystalTelegraph.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

using TYPE = FloatingCrystal::TYPE;

// Each test gets a small stage: a camera at the origin whose WIDTH and HEIGHT are half sizes, so
// the view spans x -240 to 240 and y -135 to 135, and a generator on the stage's own object. The
// tests hand levels to InitThreatInLevel, advance the world in fixed steps of 0.02 s or in frames,
// and read the outcome from the generator's pool. The stage theme is static, so it is saved in
// SetUp and restored in TearDown.
class CrystalGeneratorTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        FloatingCrystal::RegisterTemplate();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        camera->WIDTH = 240.0f;
        camera->HEIGHT = 135.0f;
        cam.SetPosition({0.0f, 0.0f, 0.0f});
        stageObject = &world.CreateObject("Stage Controller");
        stage = &stageObject->AddComponent<StageController>();
        stage->m_Camera = camera;
        gen = &stageObject->AddComponent<CrystalContThreatGenerator>();
        // The tests start from a stopped generator, so one that is found enabled later was started
        // by the level under test.
        gen->SetEnabled(false);
        first = &MakeLevel("first", SpecialRoomType::NONE);
        // The stage's list holds this one level; those a test makes with MakeLevel exist in the
        // world but are not listed.
        stage->levels = {first};
        savedTheme = StageController::Theme;
    }
    // Without this a test that sets the crystal theme would hand it on to the tests that run after
    // it in the same process.
    void TearDown() override { StageController::Theme = savedTheme; }
    Level& MakeLevel(const char* name, SpecialRoomType type)
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.m_SpecialType = type;
        return level;
    }
    // The pool also holds idle crystals, so they are filtered by their active state. The result is
    // a separate vector, which lets a test switch crystals off while looping over it.
    std::vector<FloatingCrystal*> Active() const
    {
        std::vector<FloatingCrystal*> out;
        for (FloatingCrystal* c : gen->GetPoolCopy()) {
            if (c && c->GetObject().ActiveInHierarchy()) out.push_back(c);
        }
        return out;
    }
    // Rounding to whole units removes float noise, and the set makes the spawn order irrelevant.
    // Two crystals on the same point would collapse into one entry, so a test that cares about the
    // number checks Active() or the pool size as well.
    std::set<std::pair<int, int>> Positions() const
    {
        std::set<std::pair<int, int>> out;
        for (FloatingCrystal* c : Active()) out.insert({static_cast<int>(std::lround(c->GetObject().Position().x)), static_cast<int>(std::lround(c->GetObject().Position().y))});
        return out;
    }

    CameraController* camera = nullptr;
    engine::SceneObject* stageObject = nullptr;
    StageController* stage = nullptr;
    CrystalContThreatGenerator* gen = nullptr;
    Level* first = nullptr;
    StageController::THEME_ID savedTheme{};
};

// The centre row is nearest(-900 / 500) = nearest(-1.8) = -2. Column 0 then stands at y -1760,
// -1260, -760, -260 and 240, and column 1, shifted by 250 both ways, at -1510, -1010 and -510.
// Column 2 would be at x 474, beyond 240 + 64 = 304.
TEST_F(CrystalGeneratorTest, TheStagesFirstCrystalLevelPreFillsTheLatticeOnce)
{
    StageController::Theme = StageController::THEME_ID::CHRYSTAL_CORE;
    gen->InitThreatInLevel(*first);
    EXPECT_TRUE(gen->IsEnabled());
    EXPECT_EQ(gen->m_CurrentSpawnType, CrystalContThreatGenerator::SPAWN_TYPE::CRYSTAL_CORE);
    // Camera y 0: centre (-26, -900), row -2. Column 0 on five rows, column 1 a half spacing right
    // and up on three; column 2 lies more than 64 right of the view and is never spawned.
    std::set<std::pair<int, int>> expected;
    for (int j = -5; j <= -1; ++j) expected.insert({-26, 740 + 500 * j});
    for (int j = -5; j <= -3; ++j) expected.insert({224, 990 + 500 * j});
    EXPECT_EQ(Positions(), expected);
    // All the lattice's crystals are still out, so a second lattice would have to enlarge the
    // pool. Neither the same level again nor a core room may do that.
    const size_t pool = gen->GetPoolCopy().size();
    gen->InitThreatInLevel(*first);
    Level& core = MakeLevel("core", SpecialRoomType::CRYSTAL_CORE);
    gen->InitThreatInLevel(core);
    EXPECT_EQ(gen->GetPoolCopy().size(), pool) << "the lattice comes once per generator";
}

// Her defeat stops the stage's threats: this one takes its crystals with it, not only its spawning.
TEST_F(CrystalGeneratorTest, StoppedAsAStageThreatItClearsTheCrystalsAlreadyOut)
{
    StageController::Theme = StageController::THEME_ID::CHRYSTAL_CORE;
    gen->InitThreatInLevel(*first);
    // Makes sure there is something to clear; with no crystals out the last check would pass
    // without proving anything.
    ASSERT_FALSE(Active().empty());
    // The call goes through the interface, as it would from code that knows just a threat and not
    // this class.
    IContinuousThreat& threat = *gen;
    threat.StopThreat();
    EXPECT_FALSE(gen->IsEnabled());
    EXPECT_TRUE(Active().empty());
}

// The levels are entered in an order that matters: a plain one while stopped, the tower to start
// it, a plain one and a core room while it runs, and the tomb room to stop it. Each check relies
// on the state the level before left behind.
TEST_F(CrystalGeneratorTest, LevelsStartAndStopItAndOthersLeaveItAsItIs)
{
    StageController::Theme = StageController::THEME_ID::MUSHROOM;
    Level& plain = MakeLevel("plain", SpecialRoomType::NONE);
    gen->InitThreatInLevel(plain);
    EXPECT_FALSE(gen->IsEnabled()) << "a stopped generator stays stopped";
    Level& tower = MakeLevel("tower", SpecialRoomType::ENDLESS_TOWER);
    gen->InitThreatInLevel(tower);
    EXPECT_TRUE(gen->IsEnabled());
    EXPECT_EQ(gen->m_CurrentSpawnType, CrystalContThreatGenerator::SPAWN_TYPE::BOSS_CRYSTAL);
    EXPECT_TRUE(gen->GetPoolCopy().empty()) << "no lattice in the tower";
    // Ten steps are 0.2 s, enough to move the clock off zero but far short of a spawn, so the pool
    // is still empty when the two crystals are placed by hand below.
    StepFixed(10);
    const float time = gen->m_Time;
    EXPECT_GT(time, 0.0f);
    gen->InitThreatInLevel(plain);
    Level& core = MakeLevel("core end", SpecialRoomType::CRYSTAL_CORE_END);
    gen->InitThreatInLevel(core);
    EXPECT_TRUE(gen->IsEnabled());
    EXPECT_FLOAT_EQ(gen->m_Time, time) << "a running generator keeps its clock";
    // The tomb room: crystals well out of view go, those in view drift on; then it stops.
    FloatingCrystal* inView = gen->GetCrystalFromPool();
    inView->Init(TYPE::STANDARD);
    inView->GetObject().SetPosition({0.0f, 0.0f, 0.0f});
    FloatingCrystal* outside = gen->GetCrystalFromPool();
    outside->Init(TYPE::STANDARD);
    // The view's bottom is at -135, so this one is 265 below it, while the other sits in the
    // middle of the view.
    outside->GetObject().SetPosition({0.0f, -400.0f, 0.0f});
    Level& tomb = MakeLevel("tomb", SpecialRoomType::TOMB_ROOM);
    gen->InitThreatInLevel(tomb);
    EXPECT_FALSE(gen->IsEnabled());
    EXPECT_TRUE(inView->GetObject().ActiveSelf());
    EXPECT_FALSE(outside->GetObject().ActiveSelf());
    EXPECT_TRUE(gen->ShouldBeInactiveInAmbush(tomb));
}

// The camera's y of -1000 puts the centre at -1900, and -1900 / 500 = -3.8 rounds to row -4. The
// column's x of -26 lies 50 left of the view's left edge, 264 - 240 = 24, so the crystals appear
// out of sight.
TEST_F(CrystalGeneratorTest, AColumnComesEvery14Point142SecondsOnTheGlobalRows)
{
    camera->GetObject().SetPosition({264.0f, -1000.0f, 0.0f});
    Level& tower = MakeLevel("tower", SpecialRoomType::ENDLESS_TOWER);
    gen->InitThreatInLevel(tower);
    EXPECT_NEAR(gen->GetSpawnInterval(), 14.142f, 0.001f);
    StepFixed(707);   // 14.14 s
    EXPECT_TRUE(gen->GetPoolCopy().empty());
    // The 708th step brings the clock to 14.16 s, the first value past the interval of 14.142.
    StepFixed(1);
    // Centre row nearest(-1900 / 500) = -4: rows -6 .. 1, kept up to 160 above the view's top.
    std::set<std::pair<int, int>> expected;
    // The rows give y -2760, -2260, -1760, -1260 and -760. The view's top is -1000 + 135 = -865,
    // so the limit is -705: -760 is kept and the next row, -260, is dropped.
    for (int k = 0; k < 5; ++k) expected.insert({-26, 240 + 500 * (-6 + k)});
    EXPECT_EQ(Positions(), expected);
    for (FloatingCrystal* c : Active()) EXPECT_TRUE(c->Type() == TYPE::STANDARD || c->Type() == TYPE::SPIKE);
    // The next column reuses idle crystals before making new ones.
    for (FloatingCrystal* c : Active()) c->GetObject().SetActive(false);
    // This makes 28.32 s in all, just past two intervals (28.284 s), so exactly one more column is
    // due whether or not the timer carries its remainder over.
    StepFixed(708);
    // Five in the pool and five active together show that the idle ones were taken again; new ones
    // would have made it ten.
    EXPECT_EQ(gen->GetPoolCopy().size(), 5u);
    EXPECT_EQ(Active().size(), 5u);
}

// The crystals pile up through the test: each new one is either a better pick than those before or
// one that must be passed over, so the order of the steps is part of the check.
TEST_F(CrystalGeneratorTest, TheHandsPickPrefersACapturedBossAndKeepsToItsBounds)
{
    EnchantressMoveSettings& settings = world.CreateObject("settings").AddComponent<EnchantressMoveSettings>();
    ASSERT_EQ(EnchantressMoveSettings::Instance(), &settings);
    // Read from the settings rather than written as a number, so the cases at and just past the
    // range stay right when the setting changes.
    const float range = settings.m_ChooseCrystal.m_RangeX;
    auto make = [&](TYPE t, engine::Vec3 at) {
        FloatingCrystal* c = gen->GetCrystalFromPool();
        c->Init(t);
        c->GetObject().SetPosition(at);
        return c;
    };
    const engine::Vec3 min{0.0f, -50.0f, 0.0f};
    const engine::Vec3 max{0.0f, 50.0f, 0.0f};
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), nullptr);
    FloatingCrystal* far = make(TYPE::STANDARD, {range, 40.0f, 0.0f});   // exactly at the range: kept
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), far);
    FloatingCrystal* nearer = make(TYPE::SPIKE, {10.0f, -40.0f, 0.0f});
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), nearer);
    // It has the ideal x of 0, so nothing but the exclusive lower bound can rule it out.
    make(TYPE::STANDARD, {0.0f, -50.0f, 0.0f});                           // on the lower bound: out
    make(TYPE::STANDARD, {range + 1.0f, 0.0f, 0.0f});                     // past the range: out
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), nearer);
    // Placed at minus the range, it also shows that the limit counts on the left side and includes
    // its end.
    FloatingCrystal* boss = make(TYPE::MOLE, {-range, 45.0f, 0.0f});
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), boss) << "a far captured boss beats a near plain one";
    boss->OnSuckStart();
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), nearer) << "a held crystal is not offered";
    // Until here a plain crystal was still on offer, so the null that follows comes from the
    // disabling.
    gen->DisableAllCrystals();
    EXPECT_EQ(gen->GetClosestBossCrystalBetween(min, max), nullptr);
    EXPECT_FALSE(gen->GetPoolCopy().empty()) << "disabled crystals stay in the pool";
}

// Adds the aim markers to the generator's stage. Their request count is static and shared by all
// of them, so it is set to zero before each test; a marker left from an earlier test would
// otherwise shift the expected numbers.
class TelegraphTest : public CrystalGeneratorTest {
protected:
    void SetUp() override
    {
        CrystalGeneratorTest::SetUp();
        FloatingCrystalTelegraph::hideHealthBarRequests = 0;
    }
    // Makes a marker from its template and ties it to a crystal. With null it follows nothing, and
    // a test can set its x directly.
    FloatingCrystalTelegraph& Marker(FloatingCrystal* crystal)
    {
        engine::SceneObject& o = engine::Templates::Instantiate("FloatingCrystalTelegraph", {});
        FloatingCrystalTelegraph* t = o.GetComponent<FloatingCrystalTelegraph>();
        EXPECT_NE(t, nullptr);
        t->Init(crystal);
        return *t;
    }
};

// The crossing is x = 50 + 165 * dir.x / dir.y, where 165 is the climb from -300 to the view's
// bottom at -135. The direction (-1, 2) gives 50 - 82.5 = -32.5.
TEST_F(TelegraphTest, TheMarkerSitsWhereTheFlightCrossesTheBottomAndKeepsItForALevelFlight)
{
    FloatingCrystal* c = gen->GetCrystalFromPool();
    c->Init(TYPE::STANDARD);
    // All expected values are measured from (50, -300), so the crystal has to hold still through
    // the frames below.
    c->SetState(FloatingCrystal::STATE::CUSTOM);
    c->GetObject().SetPosition({50.0f, -300.0f, 0.0f});
    FloatingCrystalTelegraph& t = Marker(c);
    struct Case {
        engine::Vec2 dir;
        float x;
    };
    // The order counts: the two level cases expect 215 because the case before them left it there.
    // A rise of 1e-6 is treated as level too, since its true crossing would be some 165 million
    // units away.
    const Case cases[] = {
        {{1.0f, 1.0f}, 215.0f},                    // up and right: (-135 + 300) right of 50
        {{1.0f, 0.0f}, 215.0f},                    // level: never crosses, the last x stays
        {{1.0f, 1e-6f}, 215.0f},
        {{0.0f, 1.0f}, 50.0f + 165.0f / 1000.0f},  // straight up: 0.001 stands in for dir.x
        {{-1.0f, 2.0f}, 50.0f - 82.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dir.x << "," << k.dir.y);
        t.UpdateDir(k.dir);
        RunFrame(0.02);
        // A level flight has dir.y = 0, and dividing by it would send the marker to infinity.
        EXPECT_TRUE(std::isfinite(t.x));
        EXPECT_NEAR(t.x, k.x, 0.01f);
        EXPECT_NEAR(t.GetObject().Position().y, camera->GetScreenBottom(), 0.01f);
    }
    // Its crystal gone, the marker stays put.
    c->GetObject().SetActive(false);
    // This direction would move the marker back to 215 if it still followed the crystal; it has to
    // stay at -32.5.
    t.UpdateDir({1.0f, 1.0f});
    RunFrame(0.02);
    EXPECT_NEAR(t.x, 50.0f - 82.5f, 0.01f);
}

// A marker holds at most one request, taken when it comes within 160 of the middle and given back
// when it moves out or is destroyed. The count therefore equals the number of markers that are
// near.
TEST_F(TelegraphTest, MarkersNearTheMiddleShareOneRequestToFadeTheBossBar)
{
    FloatingCrystalTelegraph& a = Marker(nullptr);
    FloatingCrystalTelegraph& b = Marker(nullptr);
    a.x = 0.0f;
    b.x = 160.0f;   // the edge of "near" counts
    RunFrame(0.02);
    EXPECT_EQ(FloatingCrystalTelegraph::HideBossHealthBarRequests(), 2);
    a.x = 161.0f;
    RunFrame(0.02);
    EXPECT_EQ(FloatingCrystalTelegraph::HideBossHealthBarRequests(), 1);
    // This marker is still at 160 and holds its request, so the count can fall to 0 only if its
    // destruction releases it. Otherwise the bar would stay faded after the marker is gone.
    engine::Destroy(&b.GetObject());
    RunFrame(0.02);
    EXPECT_EQ(FloatingCrystalTelegraph::HideBossHealthBarRequests(), 0) << "a marker gone gives its request back";
    a.x = 0.0f;
    RunFrame(0.02);
    EXPECT_EQ(FloatingCrystalTelegraph::HideBossHealthBarRequests(), 1);
    // Asked to go, it stays its 30 frames first, then exits and removes itself.
    engine::Handle<FloatingCrystalTelegraph> marker = &a;
    a.Stop();
    for (int i = 0; i < 10; ++i) RunFrame(0.02);
    // The handle goes empty when the marker is destroyed, which makes it testable after the object
    // is gone; the reference could not be used then.
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->animated->IsState(FloatingCrystalTelegraph::ANIM_STATE_EXIT));
    // With the ten before, that is 90 frames: the 30 it waits and 60 more for the exit animation
    // to end.
    for (int i = 0; i < 80; ++i) RunFrame(0.02);
    EXPECT_FALSE(marker) << "gone at the end of its exit";
    EXPECT_EQ(FloatingCrystalTelegraph::HideBossHealthBarRequests(), 0);
}

} // namespace

namespace {

// A plain hit pushes along x, away from the hero, and to the right when both share the same x. A
// bop pushes straight down and clears the sideways speed.
TEST_F(CrystalGeneratorTest, AHandPlacedCrystalIsKnockedAwayEasesBackAndGoesOffTheTopOrRight)
{
    engine::SceneObject& hero = world.CreateObject("hero");
    struct Case {
        float heroX;
        bool bopped;
        engine::Vec3 push;
    };
    const Case cases[] = {{-20.0f, false, {140.0f, 0.0f, 0.0f}}, {20.0f, false, {-140.0f, 0.0f, 0.0f}}, {0.0f, false, {140.0f, 0.0f, 0.0f}},
                          {0.0f, true, {0.0f, -128.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heroX << (c.bopped ? " bopped" : ""));
        engine::SceneObject& o = world.CreateObject("placed crystal");
        ContinuousThreatCrystals& crystal = o.AddComponent<ContinuousThreatCrystals>();
        crystal.SetMovement({10.0f, 10.0f, 0.0f});
        RunFrame(0.02);
        // Puts it back after the first frame, in which the drift may have moved it, so the
        // distance below is measured from zero.
        o.SetPosition({0.0f, 0.0f, 0.0f});
        hero.SetPosition({c.heroX, 0.0f, 0.0f});
        crystal.Bop(&hero, c.bopped);
        EXPECT_FLOAT_EQ(crystal.m_Movement.x, c.push.x);
        EXPECT_FLOAT_EQ(crystal.m_Movement.y, c.push.y);
        EXPECT_FLOAT_EQ(crystal.m_BaseMovement.x, 10.0f) << "the drift itself is kept";
        RunFrame(0.1);
        // Moved by the push, then eased back by 3 x 0.1 of the gap.
        EXPECT_NEAR(o.Position().x, c.push.x * 0.1f, 1e-3f);
        // With a push of 140 the crystal first moves 14, then its speed eases to 140 - 130 * 0.3 =
        // 101. Easing before moving would give 10.1 instead of 14.
        EXPECT_NEAR(crystal.m_Movement.x, c.push.x + (10.0f - c.push.x) * 0.3f, 1e-3f);
        // Asking for a bop makes the check sharp: had the push been applied, the x speed would now
        // be 0.
        crystal.Bop(nullptr, true);
        EXPECT_NEAR(crystal.m_Movement.x, c.push.x + (10.0f - c.push.x) * 0.3f, 1e-3f) << "no hero, no push";
        engine::Destroy(&o);
        RunFrame(0.02);
    }
    // Past the right edge (240) by more than 64 it removes itself; below the view only while the
    // generator is stopped.
    engine::SceneObject& right = world.CreateObject("right");
    right.AddComponent<ContinuousThreatCrystals>();
    // 305 is 65 past the right edge, one more than the margin. The other crystal at -200 is
    // likewise 65 below the bottom edge of -135.
    right.SetPosition({305.0f, 0.0f, 0.0f});
    engine::SceneObject& below = world.CreateObject("below");
    below.AddComponent<ContinuousThreatCrystals>();
    below.SetPosition({0.0f, -200.0f, 0.0f});
    engine::Handle<engine::SceneObject> r = &right;
    engine::Handle<engine::SceneObject> b = &below;
    gen->SetEnabled(true);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_FALSE(r);
    EXPECT_TRUE(b) << "the generator runs: it waits below";
    // Stopping the generator is the one thing that changes for the crystal below, so its removal
    // follows from that and not from its position.
    gen->SetEnabled(false);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_FALSE(b);
}

} // namespace
