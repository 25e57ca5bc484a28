// The whackable pixie's actions stepped on its shipped template: the dodger's three dodges, the stuck
// pixie's three dig-downs, the deadly pixie that no hit catches, the figure of eight, the orbit's
// start, the last pixie in and out of the pit, the hit filter and the shared bob.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MinigameTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/pixies/WhackablePixie.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
using Pixie_Minigame::PixieData;
using Pixie_Minigame::PixieFlag;
using Pixie_Minigame::PixieType;
using Pixie_Minigame::WhackablePixie;

constexpr float kBobAmplitude = 0.2f;
constexpr float kBobRate = 4.0f;
// Widest sideways reach of the figure of eight from its origin; the hover test expects half of it,
// 16 units, as the reach up and down.
constexpr float kHoverHalfWidth = 32.0f;
// A fixed world position, not an offset: the last pixie ends up here although its entry's anchor
// stands at (50, -200).
constexpr engine::Vec2 kDecoyHide{-200.0f, -168.0f};
// From x 200 the run to x -200 is 400 units long, which is where the step count in the last
// pixie's test comes from.
constexpr engine::Vec2 kRunAwayStart{200.0f, -228.0f};
// At 0.02 seconds a step, where 25 steps make half a second, this is 0.6 seconds of flight time.
constexpr int kDodgeSteps = 30;   // a dodge's curve and then some
const WhackablePixie::HitInfo kHeroHit{.byHero = true};
const WhackablePixie::HitInfo kDigDown{.byHero = true, .digDown = true};

// Shared ground for the tests: a world with a stage and a current level, a recorder standing in
// for the minigame world, and counters fed by the effect hooks. A test builds an entry with Entry,
// turns it into a live pixie with Make, then drives it with hits and fixed steps. Tests that loop
// over cases keep one world and one set of counters, so each case has to remove its pixie and
// reset whatever it counts.
class WhackablePixieTest : public engine::test::WorldTest {
protected:
    StageController* stage = nullptr;
    Level* level = nullptr;
    RecordingMinigameWorld recorder;
    std::vector<engine::Handle<engine::SceneObject>> damagedGround;
    std::vector<std::string> sounds;
    int dirtThrows = 0;
    int dustPuffs = 0;
    int shieldSparks = 0;
    // Make hands each pixie a callback that reads this field when asked, so a change also reaches
    // pixies that already exist.
    bool stopped = false;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // Has to come before the first pixie or decoy, as Decoy looks its object up by template
        // name.
        MinigamesInstall::RegisterTemplates();
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        level = &world.CreateObject("Level(0)").AddComponent<Level>();
        // Any name but the pit's will do: the last pixie makes its run only in lvl_overworld_pit
        // and otherwise hides at once.
        level->m_LevelName = "pixie_test_room";
        stage->SetStageCurrentLevel(level);
        WhackablePixie::Fx().sound = [this](std::string_view key, float, float) { sounds.emplace_back(key); };
        // Adds up the clods asked for, not the number of calls, so a single call can raise the
        // total by several.
        WhackablePixie::Fx().dirt = [this](int clods, engine::Vec3) { dirtThrows += clods; };
        // Counts the small dust puff alone; effects with other names leave the total as it was.
        WhackablePixie::Fx().effect = [this](std::string_view name, engine::Vec3) { dustPuffs += name == "dust puff small" ? 1 : 0; };
        WhackablePixie::Fx().shieldSpark = [this](engine::Vec3) { ++shieldSparks; };
    }
    void TearDown() override
    {
        // The hooks are shared by all pixies and capture this fixture, so they are cleared before
        // it goes; left in place they would point at a destroyed object in the next test.
        WhackablePixie::Fx() = {};
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
    // The position reaches the pixie through an anchor object made in the world, not as plain
    // numbers in the entry.
    PixieData Entry(PixieType type, engine::Vec2 at, int flags = 0)
    {
        PixieData data;
        data.descriptiveName = "test";
        data.type = type;
        data.flags = flags;
        engine::SceneObject& anchor = world.CreateObject("anchor");
        anchor.SetPosition({at.x, at.y, 0.0f});
        data.SetAnchor(&anchor);
        return data;
    }
    WhackablePixie& Make(const PixieData& data, Animated* decoy = nullptr)
    {
        WhackablePixie* pixie = WhackablePixie::Create(data, damagedGround, decoy, [this] { return stopped; });
        EXPECT_NE(pixie, nullptr);
        return *pixie;
    }
    Animated& Decoy()
    {
        engine::SceneObject& object = engine::Templates::Instantiate("Pixie_fake_leaderboard_npc");
        return *object.GetComponentInChildren<Animated>(true);
    }
    static engine::Vec2 At(const WhackablePixie& pixie)
    {
        const engine::Vec3 p = pixie.GetObject().Position();
        return {p.x, p.y};
    }
};

TEST_F(WhackablePixieTest, ADodgerDodgesOncePerPathPointInOrderThenTheNextHitCatchesIt)
{
    PixieData data = Entry(PixieType::AVOID, {0.0f, 0.0f});
    // Three points mean three dodges, so the fourth hit is the one that catches.
    data.SetPath({{40.0f, 10.0f}, {-30.0f, 0.0f}, {10.0f, 20.0f}});
    WhackablePixie& pixie = Make(data);
    int caught = 0;
    pixie.OnCaughtEvent.Add([&](const PixieData&, engine::Vec3) { ++caught; });
    StepFixed();
    for (size_t i = 0; i < data.path.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(pixie.IsBoppable());
        pixie.OnHit(kHeroHit);
        // The count goes up within the hit itself, before the pixie has moved; the steps below
        // only let it fly.
        EXPECT_EQ(pixie.ActionHitCount(), static_cast<int>(i) + 1);
        EXPECT_FALSE(pixie.IsHittable());   // not while it flies
        StepFixed(kDodgeSteps);
        EXPECT_NEAR(At(pixie).x, data.path[i].x, 0.5f);
        EXPECT_NEAR(At(pixie).y, data.path[i].y, 0.5f);
        EXPECT_TRUE(pixie.IsHittable());
        EXPECT_EQ(caught, 0);
    }
    // Out of dodges it can be bopped, and the next hit catches it.
    EXPECT_TRUE(pixie.IsBoppable());
    pixie.OnHit(kHeroHit);
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(pixie.CaughtState(), WhackablePixie::CAUGHT_STATE::CAUGHT);
}

// Covers the two ways a dodger reacts without being struck, the hero standing close and a bop
// attack touching it, and shows that BOPPABLE turns off both but not the dodge from a real hit.
TEST_F(WhackablePixieTest, ADodgerFleesTheHeroAndBopAttacksUnlessItIsBoppable)
{
    struct Case {
        int flags;
        bool dodges;
    };
    for (const Case& c : {Case{0, true}, Case{static_cast<int>(PixieFlag::BOPPABLE), false}}) {
        SCOPED_TRACE(c.flags);
        // The hero stands at the origin, within 16 by 20 units of the pixie.
        recorder.hasHero = true;
        // At (10, 15) the pixie is inside the hero's range on both axes, 10 under 16 and 15 under
        // 20. Its first path point, (60, 0), is well outside, so one approach gives one dodge and
        // not two.
        PixieData data = Entry(PixieType::AVOID, {10.0f, 15.0f}, c.flags);
        data.SetPath({{60.0f, 0.0f}, {120.0f, 0.0f}});
        WhackablePixie& pixie = Make(data);
        StepFixed();
        EXPECT_EQ(pixie.ActionHitCount(), c.dodges ? 1 : 0);
        StepFixed(kDodgeSteps);
        // With the hero gone, any further dodge can only come from the collider calls below.
        recorder.hasHero = false;
        pixie.OnBoppedColliderEnter("bop attack");
        pixie.OnBoppedColliderEnter("hero");
        EXPECT_EQ(pixie.ActionHitCount(), c.dodges ? 2 : 0);
        // Real hits it dodges either way: the dodger is out of path points and caught, the boppable one
        // takes its first dodge now.
        pixie.OnHit(kHeroHit);
        // No step has run since the bop attack set off the second dodge, so OnHit takes effect
        // even while the pixie is still flying and IsHittable would say no.
        EXPECT_EQ(pixie.CaughtState() == WhackablePixie::CAUGHT_STATE::CAUGHT, c.dodges);
        // The catching hit is counted too: two path points and a count of 3.
        EXPECT_EQ(pixie.ActionHitCount(), c.dodges ? 3 : 1);
        // The next case shares this world, so the pixie is taken out and a step is run before
        // another is made.
        pixie.Remove();
        StepFixed();
    }
}

// The hitbox passes on what enters it: the hero's bop attack sweeping into a dodger makes it dodge.
TEST_F(WhackablePixieTest, ABopAttackEnteringTheHitboxMakesADodgerDodge)
{
    PixieData data = Entry(PixieType::AVOID, {0.0f, 0.0f});
    data.SetPath({{60.0f, 0.0f}});
    WhackablePixie& pixie = Make(data);
    StepFixed();
    struct Case {
        const char* name;
        int dodges;
    };
    // The hero goes first because it must cause nothing and so leaves the pixie in place; the bop
    // attack sends it flying.
    for (const Case& c : {Case{"hero", 0}, Case{"bop attack", 1}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& attack = world.CreateObject(c.name);
        // Taken afresh from the hitbox for each case, so the attack overlaps the collider itself
        // wherever it sits on the pixie.
        const engine::Vec3 at = pixie.hitbox->Position();
        attack.SetPosition({at.x, at.y, 0.0f});
        attack.AddComponent<engine::Rigidbody>().SetKinematic(true);
        auto& box = attack.AddComponent<engine::BoxCollider>();
        box.SetSize({8.0f, 8.0f});
        box.SetTrigger(true);
        // The entry is reported by the physics step, not by placing the object, so the world has
        // to run before the count is read.
        StepFixed(2);
        EXPECT_EQ(pixie.ActionHitCount(), c.dodges);
        engine::Destroy(&attack);
        StepFixed();
    }
}

// Runs the same three dig-downs on each kind of ground: grass throws dirt, while the leaderboard
// ground and no ground at all give dust puffs.
TEST_F(WhackablePixieTest, AStuckPixieCountsOnlyDigDownsAndTheThirdFreesIt)
{
    struct Case {
        std::optional<PixieAnimation::DAMAGED_GROUND_TYPE> ground;
        int clods;
        int puffs;
    };
    const Case kCases[] = {
        {PixieAnimation::DAMAGED_GROUND_TYPE::GRASS, 12, 0},
        {PixieAnimation::DAMAGED_GROUND_TYPE::LEADERBOARD, 0, 9},
        {std::nullopt, 0, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.clods);
        // The counters belong to the fixture and would otherwise carry the previous case's total
        // over.
        dirtThrows = 0;
        dustPuffs = 0;
        PixieData data = Entry(PixieType::DIG_OUT, {0.0f, 0.0f}, static_cast<int>(PixieFlag::GROUNDED));
        data.damagedGroundType = c.ground;
        WhackablePixie& pixie = Make(data);
        StepFixed();
        // A swing and a bop do nothing to it.
        pixie.OnHit(kHeroHit);
        pixie.OnHit({.bopped = true});
        EXPECT_EQ(pixie.ActionHitCount(), 0);
        for (int hit = 1; hit <= 3; ++hit) {
            SCOPED_TRACE(hit);
            EXPECT_EQ(pixie.CaughtState(), WhackablePixie::CAUGHT_STATE::UNCAUGHT);
            // No steps run between the dig-downs, so each counts at once and there is no waiting
            // time from one to the next.
            pixie.OnHit(kDigDown);
            EXPECT_EQ(pixie.ActionHitCount(), hit);
        }
        EXPECT_EQ(pixie.CaughtState(), WhackablePixie::CAUGHT_STATE::CAUGHT);
        // Totals over all three dig-downs: 12 clods on grass, or 9 puffs elsewhere.
        EXPECT_EQ(dirtThrows, c.clods);
        EXPECT_EQ(dustPuffs, c.puffs);
        // Freed, it springs up out of the ground.
        StepFixed(2);
        EXPECT_GT(At(pixie).y, 36.0f);
        pixie.Remove();
        StepFixed();
    }
}

// Run with and without GROUNDED, since a dig-down must not catch a deadly pixie even when it sits
// in the ground.
TEST_F(WhackablePixieTest, ADeadlyPixieIsNeverCaughtByAHitAndPuffsOutAtOnceWhenCaughtOtherwise)
{
    for (const int flags : {static_cast<int>(PixieFlag::DEADLY), static_cast<int>(PixieFlag::DEADLY) | static_cast<int>(PixieFlag::GROUNDED)}) {
        SCOPED_TRACE(flags);
        shieldSparks = 0;
        WhackablePixie& pixie = Make(Entry(PixieType::STATIC, {0.0f, 0.0f}, flags));
        // 30 steps are 0.6 seconds, just past the half-second before the pixie turns deadly.
        StepFixed(30);
        EXPECT_TRUE(pixie.IsDeadly());   // after its half-second delay
        EXPECT_FALSE(pixie.IsBoppable());
        for (const WhackablePixie::HitInfo& hit : {kHeroHit, kDigDown, WhackablePixie::HitInfo{.byHero = true, .bopped = true}}) pixie.OnHit(hit);
        EXPECT_EQ(pixie.CaughtState(), WhackablePixie::CAUGHT_STATE::UNCAUGHT);
        // One spark for each of the three refused hits, whatever their kind.
        EXPECT_EQ(shieldSparks, 3);
        int removed = 0;
        pixie.OnRemoveSelfEvent.Add([&](const PixieData&, engine::Vec3) { ++removed; });
        // Catch skips the hit filter, which is how a deadly pixie can still be taken away. The
        // removal event fires inside the call, with no clip to wait for.
        pixie.Catch();
        EXPECT_EQ(removed, 1);
        EXPECT_TRUE(pixie.HasBeenRemoved());
        // Removal is announced once: a second Catch and a Remove after it leave the count at 1.
        pixie.Catch();
        pixie.Remove();
        EXPECT_EQ(removed, 1);
        StepFixed();
    }
}

TEST_F(WhackablePixieTest, AHoverPixieFliesAFigureOfEightThroughItsOrigin)
{
    const engine::Vec2 origin{100.0f, 50.0f};
    WhackablePixie& pixie = Make(Entry(PixieType::HOVER, origin));
    float maxX = 0.0f, maxY = 0.0f;
    int crossings = 0;
    float lastX = 0.0f;
    // A full turn: 2 pi / 3 seconds.
    const int turnSteps = static_cast<int>(std::lround(2.0 * 3.14159265 / 3.0 / engine::Time::FixedDeltaTime()));
    // About 2.094 seconds at 0.02 a step rounds to 105 steps, or 2.1 seconds, so the loop runs
    // just past the end of the turn and still sees the closing crossing.
    for (int i = 0; i < turnSteps; ++i) {
        StepFixed();
        const engine::Vec2 at = At(pixie);
        maxX = std::max(maxX, std::abs(at.x - origin.x));
        maxY = std::max(maxY, std::abs(at.y - origin.y));
        // A crossing is a change of side between two steps, so the product of both offsets is
        // negative. The first step is left out because lastX is still 0 there, which is 100 to the
        // left of the origin and would look like a crossing.
        if (i > 0 && (lastX - origin.x) * (at.x - origin.x) < 0.0f) ++crossings;
        lastX = at.x;
    }
    EXPECT_NEAR(maxX, kHoverHalfWidth, 0.2f);
    EXPECT_NEAR(maxY, kHoverHalfWidth / 2.0f, 0.2f);
    EXPECT_EQ(crossings, 2);   // halfway and where the turn closes
    EXPECT_NEAR(At(pixie).x, origin.x, 1.0f);
    EXPECT_NEAR(At(pixie).y, origin.y, 1.0f);
}

// The offset is a fraction of a full turn, counted from the right-hand side towards the top. With
// 0.25, radius 40 and the centre at (10, -20), the pixie starts at (10, 20). No step is run first,
// so the position is already set on creation.
TEST_F(WhackablePixieTest, AnOrbitStartsAtTheTopOfItsCircleForAQuarterTurnOffset)
{
    struct Case {
        float offset;
        engine::Vec2 start;
    };
    for (const Case& c : {Case{0.0f, {40.0f, 0.0f}}, Case{0.25f, {0.0f, 40.0f}}, Case{0.5f, {-40.0f, 0.0f}}}) {
        SCOPED_TRACE(c.offset);
        PixieData data = Entry(PixieType::ORBIT, {10.0f, -20.0f});
        data.radius = 40.0f;
        data.orbitOffset = c.offset;
        WhackablePixie& pixie = Make(data);
        EXPECT_NEAR(At(pixie).x, 10.0f + c.start.x, 0.01f);
        EXPECT_NEAR(At(pixie).y, -20.0f + c.start.y, 0.01f);
        pixie.Remove();
        StepFixed();
    }
}

TEST_F(WhackablePixieTest, TheLastPixieHidesInTheDecoyAtOnceOutsideThePitAndAfterItsRunInIt)
{
    // One decoy serves both pixies. The first leaves it showing the empty clip, so the pixie clip
    // at the end proves that the second one really went in.
    Animated& decoy = Decoy();
    {
        WhackablePixie& pixie = Make(Entry(PixieType::PIGEON, {50.0f, -200.0f}), &decoy);
        // Checked with no step in between: outside the pit the pixie goes straight to its action
        // and is in the decoy on creation.
        EXPECT_EQ(pixie.CurrentStateKey(), "Pixie_Minigame::WhackablePixie::PerformAction");
        EXPECT_NEAR(At(pixie).x, kDecoyHide.x, 0.01f);
        EXPECT_NEAR(At(pixie).y, kDecoyHide.y, 0.01f);
        EXPECT_TRUE(pixie.IsHittable());
        EXPECT_EQ(decoy.GetCurrentAnimation(), WhackablePixie::kDecoyIdlePixie);
        pixie.OnHit(kHeroHit);
        EXPECT_EQ(decoy.GetCurrentAnimation(), WhackablePixie::kDecoyIdleEmpty);
        pixie.Remove();
        StepFixed();
    }
    // Renamed before the second pixie is made, because its starting state already depends on the
    // level's name.
    level->m_LevelName = "lvl_overworld_pit";
    WhackablePixie& pixie = Make(Entry(PixieType::PIGEON, {50.0f, -200.0f}), &decoy);
    EXPECT_EQ(pixie.CurrentStateKey(), "Pixie_Minigame::WhackablePixie::GuildEntryEndRunning");
    EXPECT_NEAR(At(pixie).x, kRunAwayStart.x, 0.01f);
    // Half a second of taunting, then 400 units left at 200 a second; with no camera it vanishes at
    // x -200 (on screen), so it waits 25 steps before it hides.
    int steps = 0;
    // The cap of 400 steps ends the loop if the pixie never gets to its action; the step count
    // below then fails instead of the test hanging.
    while (pixie.CurrentStateKey() != "Pixie_Minigame::WhackablePixie::PerformAction" && steps < 400) {
        StepFixed();
        ++steps;
    }
    // 25 steps of taunting plus 400 / 200 = 2 seconds of running, which is 100 steps, with 2
    // either way for the state changes.
    EXPECT_NEAR(steps, 25 + 100, 2);
    EXPECT_FALSE(pixie.IsHittable());
    // Stops one step short of the 25-step wait, so the single step after it pins down the moment
    // of hiding.
    StepFixed(24);
    EXPECT_FALSE(pixie.IsHittable());
    StepFixed();
    EXPECT_TRUE(pixie.IsHittable());
    EXPECT_NEAR(At(pixie).x, kDecoyHide.x, 0.01f);
    EXPECT_EQ(decoy.GetCurrentAnimation(), WhackablePixie::kDecoyIdlePixie);
}

// A hit needs the hero or a bop behind it, and the stop overrules both.
TEST_F(WhackablePixieTest, HitsWithoutAHeroCountOnlyAsBopsAndNoneAfterTheStop)
{
    struct Case {
        WhackablePixie::HitInfo hit;
        bool stop;
        bool caught;
    };
    const Case kCases[] = {
        {{}, false, false},
        {{.bopped = true}, false, true},
        {kHeroHit, false, true},
        {kHeroHit, true, false},
        {{.bopped = true}, true, false},
    };
    for (const Case& c : kCases) {
        // Names the case by its three switches: 010 is a bop during play, 101 a hero's hit after
        // the stop.
        SCOPED_TRACE(std::to_string(c.hit.byHero) + std::to_string(c.hit.bopped) + std::to_string(c.stop));
        stopped = c.stop;
        WhackablePixie& pixie = Make(Entry(PixieType::STATIC, {0.0f, 0.0f}));
        pixie.OnHit(c.hit);
        EXPECT_EQ(pixie.CaughtState() == WhackablePixie::CAUGHT_STATE::CAUGHT, c.caught);
        pixie.Remove();
        StepFixed();
    }
}

// The step is added before the sine is taken, so the pivot shows the new time. From 0 the timer
// becomes 0.02 and the height 5 + 0.2 * sin(0.08), about 5.016.
TEST_F(WhackablePixieTest, TheBobAddsAStepToItsTimerAndSwingsThePivot)
{
    const float step = static_cast<float>(engine::Time::FixedDeltaTime());
    for (const float start : {0.0f, 0.3f, 1.2f}) {
        SCOPED_TRACE(start);
        engine::SceneObject& pivot = world.CreateObject("pivot");
        // A height other than 0 shows that the swing is added to where the pivot stands and does
        // not replace it.
        pivot.SetLocalPosition({0.0f, 5.0f, 0.0f});
        float timer = start;
        WhackablePixie::UpdateBobbing(timer, pivot);
        EXPECT_FLOAT_EQ(timer, start + step);
        EXPECT_NEAR(pivot.LocalPosition().y, 5.0f + kBobAmplitude * std::sin(kBobRate * (start + step)), 1e-5f);
    }
}

} // namespace
