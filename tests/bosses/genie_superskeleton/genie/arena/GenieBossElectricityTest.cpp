// A genie room's electricity: cloud groups from the chunk's numbered markers, the groups lighting
// up in turn (every 150 steps with three groups or more, else every 200), the bars between
// neighbouring clouds of a group (level and upright, or diagonal only where the room says so; any
// pair in the storm), and a bar's life from its flickering warning to its clouds' end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossElectricBar.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/IDamageSource.hpp"

namespace {

using Enemies::Genie_Boss::EnvironmentElectricity;
using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossArenaTemplates;
using Enemies::Genie_Boss::GenieBossElectricBar;
using Enemies::Genie_Boss::GenieBossEnvironmentState;
using Cloud = Enemies::Genie_Boss::GenieBossCloudPlatform;
using RoomData = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;
using S = Cloud::STATE;

// The fixture builds one electric room of 33 by 22 tiles with its room data, and the tests fill it
// with clouds whose groups are bits in a normal and an alternate filter. Warnings are started
// either by the environment state's own updates or by calling its static functions directly. Bars
// are created as children of the room, which is how Bars() finds them, while the room also keeps a
// list of its cloud platforms. Tests that run several cases in one room must therefore destroy the
// children, run a step and empty that list before the next case.
class GenieBossElectricityTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // A fixed seed makes any random draws the same on every run.
        engine::Random::InitState(3);
        GenieBossArenaTemplates::Register();
        engine::SceneObject& o = world.CreateObject("genie_boss_2_alt");
        o.SetPosition(engine::Vec3{-2500.0f, -352.0f, 0.0f});
        room = &o.AddComponent<Level>();
        room->m_LevelName = "genie_boss_2_alt";
        room->m_GenieBossRoomType = static_cast<int>(RT::elec_pair);
        room->m_Height = 22;
        room->CreateGrid(33, 22);
        // The data is given a pointer to the list and is then added to it, so the list and the
        // fixture share ownership of the same object.
        data = std::make_shared<RoomData>(*room, 1, &list, nullptr);
        list.push_back(data);
    }
    // The event is static and outlives the fixture, so handlers left on it would still be there
    // for the next test.
    void TearDown() override { RoomData::OnDefeatedInRoomEvent.Clear(); }
    // The position is relative to the room: {40, -100} in a room at (-2500, -352) lands at (-2460,
    // -452). The cloud is placed before it joins the level and sets up its filters, because the
    // room's markers are matched by position. The requested groups are then OR-ed in, which keeps
    // any bits the markers gave.
    Cloud& MakeCloud(engine::Vec2 local, int groups = 0, int altGroups = 0)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(Cloud::kTemplate, {}, &room->GetObject());
        o.SetPosition(room->GetObject().Position() + engine::Vec3{local.x, local.y, 0.0f});
        Cloud& c = *o.GetComponent<Cloud>();
        c.JoinLevel(*room);
        c.SetUpWaypointFilters();
        c.SetWaypointFilter(c.WaypointFilter() | groups);
        c.SetAltWaypointFilter(c.AltWaypointFilter() | altGroups);
        return c;
    }
    // Children already marked destroyed are skipped, as they can still be listed under the room.
    // The pointers are good only until a bar is destroyed, so callers ask again after stepping.
    std::vector<GenieBossElectricBar*> Bars() const
    {
        std::vector<GenieBossElectricBar*> out;
        for (const auto& child : room->GetObject().Children()) {
            if (auto* b = child->GetComponent<GenieBossElectricBar>(); b && !child->IsDestroyed()) out.push_back(b);
        }
        return out;
    }

    Level* room = nullptr;
    std::vector<std::shared_ptr<RoomData>> list;
    std::shared_ptr<RoomData> data;
};

// Group n is bit n, so G(1) is 2 and G(2) is 4, and one filter can hold several groups at once.
constexpr int G(int n) { return 1 << n; }

TEST_F(GenieBossElectricityTest, TheChunksNumberedMarkersPutTheCloudsTheyFallOnInGroups)
{
    // The marker at (104, -96) is on the top edge of its tile, and the cloud at (104, -104) is 8
    // units lower in the same tile, so they match by tile and not by equal position. Markers must
    // be in the room before MakeCloud, which reads them while setting up the filters.
    room->m_WayPoints.push_back({engine::Vec3{16.0f * 6 + 8.0f, -16.0f * 6, 0.0f}, 2});     // tile (6, 6)
    room->m_AltWayPoints.push_back({engine::Vec3{16.0f * 6 + 8.0f, -16.0f * 6, 0.0f}, 4});
    room->m_WayPoints.push_back({engine::Vec3{16.0f * 9 + 8.0f, -16.0f * 6, 0.0f}, 1});     // another tile
    Cloud& onIt = MakeCloud({16.0f * 6 + 8.0f, -16.0f * 6 - 8.0f});
    Cloud& beside = MakeCloud({16.0f * 7 + 8.0f, -16.0f * 6 - 8.0f});
    // Marker 2 gives 4 in the normal filter and marker 4 gives 16 in the alternate one; exact
    // equality shows that neither leaks into the other.
    EXPECT_EQ(onIt.WaypointFilter(), G(2));
    EXPECT_EQ(onIt.AltWaypointFilter(), G(4));
    EXPECT_EQ(beside.WaypointFilter(), 0);
}

TEST_F(GenieBossElectricityTest, GroupsLightUpInTurnEvery150StepsWithThreeGroupsOrMoreElseEvery200)
{
    struct Case {
        const char* what;
        std::vector<int> cloudsPerGroup;   // groups 1, 2, ...
        int max, frequency;
        std::vector<int> order;            // the group warned at each strike
    };
    // A group of one cloud does not raise the maximum, so the lone fourth is never struck and the
    // turn wraps from 3 to 1, with strikes at steps 150, 300, 450, 600 and 750. Group 1 is the
    // exception and counts even with a single cloud.
    const Case cases[] = {
        {"three groups of two and a lone fourth", {2, 2, 2, 1}, 3, 150, {1, 2, 3, 1, 2}},
        {"two groups", {2, 2}, 2, 200, {1, 2, 1, 2, 1}},
        {"a lone cloud in group 1 still makes one group", {1}, 1, 200, {1, 1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        std::vector<std::vector<Cloud*>> groups;
        float x = 40.0f;
        for (size_t g = 0; g < k.cloudsPerGroup.size(); ++g) {
            groups.emplace_back();
            for (int i = 0; i < k.cloudsPerGroup[g]; ++i) {
                // The index g starts at 0 while groups start at 1, hence the + 1. Each group has
                // its own row, 40 units below the last, and x keeps growing: in the first case
                // group 2 begins at (120, -140).
                groups.back().push_back(&MakeCloud({x, -100.0f - 40.0f * static_cast<float>(g)}, G(static_cast<int>(g) + 1)));
                x += 40.0f;
            }
        }
        EXPECT_EQ(GenieBossEnvironmentState::GetMaxElecWaypointIndexInLevel(*room, false), k.max) << k.what;
        // The capture must exist before the environment is switched on, since the state's name is
        // logged as it is entered.
        engine::LogCapture log;
        data->SetEnvironmentActive(true);
        auto* elec = dynamic_cast<EnvironmentElectricity*>(data->environmentStateMachine->GetCurrentState());
        ASSERT_NE(elec, nullptr) << k.what;
        EXPECT_TRUE(log.Contains("genie environment: EnvironmentElectricity")) << k.what;
        EXPECT_EQ(elec->curElecFrequency, k.frequency) << k.what;
        std::vector<int> order, steps;
        // Five periods give exactly five strikes, the last on the final step, so the bound has to
        // be inclusive.
        for (int step = 1; step <= 5 * k.frequency; ++step) {
            // Every cloud is put back to idle before each update, so a warning seen afterwards
            // began in this very step. Without this, one strike would be counted again on later
            // steps.
            for (auto& g : groups) {
                for (Cloud* c : g) c->Idle();
            }
            // Only the electricity state is advanced here; the world is not stepped, so the period
            // is counted purely in these calls.
            elec->CallFixedUpdateEvents(0.02f);
            for (size_t g = 0; g < groups.size(); ++g) {
                // The first cloud stands for its whole group, which gives one entry per strike.
                if (groups[g][0]->State() == S::TELEGRAPH_ELECTROCUTE) {
                    order.push_back(static_cast<int>(g) + 1);
                    steps.push_back(step);
                }
            }
        }
        EXPECT_EQ(order, k.order) << k.what;
        ASSERT_FALSE(steps.empty()) << k.what;
        // The first strike comes after a full period, not as soon as the environment is switched
        // on.
        EXPECT_EQ(steps.front(), k.frequency) << k.what;
        data->SetEnvironmentActive(false);
        for (const auto& child : room->GetObject().Children()) engine::Destroy(child.get());
        StepFixed();
        // The platform list is emptied by hand, so the next case counts only its own clouds.
        room->m_GenieBossCloudPlatforms.clear();
    }
}

TEST_F(GenieBossElectricityTest, BarsJoinOnlyNeighboursAndFollowTheRoomsDiagonalRuleOutsideTheStorm)
{
    struct Case {
        const char* what;
        std::vector<engine::Vec2> clouds;
        bool diagonalRoom;
        bool alt;
        int bars;
    };
    // In the first row the outer pair, x 40 and 120, gets no bar because the cloud at 80 lies
    // between them, leaving 2 of 3 pairs. In the storm row all three pairs are joined, two
    // diagonal and one level, though the room is not marked as diagonal. The level pair in a
    // marked room shows that the mark replaces the ordinary rule and does not add to it.
    const Case cases[] = {
        {"three in a row: first to second, second to third", {{40, -100}, {80, -100}, {120, -100}}, false, false, 2},
        {"a column", {{40, -40}, {40, -120}}, false, false, 1},
        {"a diagonal pair in an ordinary room", {{40, -40}, {80, -80}}, false, false, 0},
        {"a diagonal pair in a marked room", {{40, -40}, {80, -80}}, true, false, 1},
        {"a level pair in a marked room", {{40, -40}, {80, -40}}, true, false, 0},
        {"within 6 units counts as level", {{40, -40}, {80, -45}}, false, false, 1},
        {"the storm takes any pair", {{40, -40}, {80, -80}, {120, -40}}, false, true, 3},
    };
    for (const Case& k : cases) {
        room->m_GenieBossElectricBarsAreDiagonal = k.diagonalRoom;
        // Storm clouds get group 1 only in the alternate filter and the others only in the normal
        // one, so a bar also proves that the right filter was read.
        for (engine::Vec2 at : k.clouds) MakeCloud(at, k.alt ? 0 : G(1), k.alt ? G(1) : 0);
        const int laid =
            GenieBossEnvironmentState::CreateElectricBarsBetweenWaypointGroup(*room, 1, k.alt, S::TELEGRAPH_ELECTROCUTE);
        EXPECT_EQ(laid, k.bars) << k.what;
        // The returned count is compared with the bars actually hanging under the room.
        EXPECT_EQ(static_cast<int>(Bars().size()), k.bars) << k.what;
        for (const auto& child : room->GetObject().Children()) engine::Destroy(child.get());
        StepFixed();
        room->m_GenieBossCloudPlatforms.clear();
    }
}

TEST_F(GenieBossElectricityTest, ABarFlickersThroughTheWarningIsDeadlyOnceBothCloudsElectrocuteAndGoesWithThem)
{
    Cloud& a = MakeCloud({40.0f, -100.0f}, G(1));
    Cloud& b = MakeCloud({104.0f, -100.0f}, G(1));
    // The warning lasts 70 steps and the electrocution 50, so the bar should go at about step 120;
    // the loop's limit of 130 leaves a little room.
    GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(*room, 1, 70, 50, false);
    ASSERT_EQ(Bars().size(), 1u);
    GenieBossElectricBar& bar = *Bars()[0];
    EXPECT_FLOAT_EQ(bar.Length(), 64.0f);
    std::vector<int> shown;
    int deadlyAt = -1, goneAt = -1;
    for (int t = 1; t <= 130 && goneAt < 0; ++t) {
        StepFixed();
        // This check comes before any use of bar, because the reference is no longer valid once
        // the bar has been destroyed.
        if (Bars().empty()) {
            goneAt = t;
            break;
        }
        // Only steps before the bar has fully appeared are recorded, so the list holds the
        // warning's flickers and not the steady picture that follows.
        if (!bar.HasAppeared() && bar.PictureShown()) shown.push_back(t);
        if (deadlyAt < 0 && bar.AttackOn()) deadlyAt = t;
        if (!bar.HasAppeared()) {
            EXPECT_FALSE(bar.AttackOn()) << t;
        }
    }
    ASSERT_FALSE(shown.empty());
    // The count t starts with the first step after the call, in time with the bar's own flicker,
    // so each recorded step must be a multiple of the flicker interval.
    for (int t : shown) EXPECT_EQ(t % GenieBossElectricBar::kElectrocuteFlickerEveryFrames, 0) << t;
    // Both clouds electrocute on the warning's 70th step; the bar lights on its next look.
    EXPECT_GE(deadlyAt, 70);
    EXPECT_LE(deadlyAt, 71);
    // The clouds go back to rest 50 steps later, and the bar with them.
    EXPECT_GE(goneAt, 120);
    EXPECT_LE(goneAt, 121);

    // A cloud struck into hiding during the warning takes its bar on the next step.
    GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(*room, 1, 70, 50, false);
    // The same two clouds can be struck again after the first cycle. From here on the bar is
    // looked up through Bars(), since the earlier reference points to the one that has gone.
    ASSERT_EQ(Bars().size(), 1u);
    StepFixed(10);
    // Ten steps in, the warning still has 60 to run, so the bar's end can only come from hiding
    // this cloud; one of its two clouds is enough.
    a.Hidden(true);
    StepFixed(2);
    EXPECT_TRUE(Bars().empty());
    (void)b;
}

TEST_F(GenieBossElectricityTest, AGroupOfOneCloudLightsUpWithoutBars)
{
    // Bars only join clouds; a group of one has none and still lights up.
    Cloud& lone = MakeCloud({40.0f, -100.0f}, G(1));
    GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(*room, 1, 70, 50, false);
    // No step has run yet: the call itself puts the cloud into its warning.
    EXPECT_EQ(lone.State(), S::TELEGRAPH_ELECTROCUTE);
    EXPECT_TRUE(Bars().empty());
}

TEST_F(GenieBossElectricityTest, ABarBetweenCloudsOfTwoRoomsIsRefusedAndNamed)
{
    Cloud& here = MakeCloud({40.0f, -100.0f}, G(1));
    engine::SceneObject& otherObject = world.CreateObject("genie_boss_3_alt");
    Level& other = otherObject.AddComponent<Level>();
    other.m_LevelName = "genie_boss_3_alt";
    // This cloud is made without MakeCloud, which would parent it to the fixture's room and join
    // it there.
    engine::SceneObject& o = engine::Templates::Instantiate(Cloud::kTemplate, {}, &otherObject);
    Cloud& there = *o.GetComponent<Cloud>();
    there.JoinLevel(other);
    engine::LogCapture log;
    engine::SceneObject& barObject = engine::Templates::Instantiate(GenieBossElectricBar::kTemplate, {}, &room->GetObject());
    GenieBossElectricBar& bar = *barObject.GetComponent<GenieBossElectricBar>();
    // Init is called directly because the function that lays bars takes a single room and so could
    // not pair these two clouds.
    bar.Init(&here, &there, S::TELEGRAPH_ELECTROCUTE);
    EXPECT_TRUE(log.Contains("are in different rooms; no bar"));
    EXPECT_FALSE(bar.AttackOn());
    // The refused bar still exists after Init and is gone from the room one step later.
    StepFixed();
    EXPECT_TRUE(Bars().empty());
}

TEST_F(GenieBossElectricityTest, AnElectrifiedCloudOrLitBarHurtsOnContactAsTheGeniesElectricHit)
{
    Cloud& cloud = MakeCloud({40.0f, -100.0f});
    engine::SceneObject& barObject = engine::Templates::Instantiate(GenieBossElectricBar::kTemplate, {}, &room->GetObject());
    // The bar is never given clouds through Init, so this checks the damage set up by the
    // templates alone.
    const struct {
        const char* what;
        engine::SceneObject* trigger;
    } cases[] = {{"cloud", cloud.electrocuteAttackTrigger}, {"bar", barObject.GetComponent<GenieBossElectricBar>()->attackTrigger}};
    for (const auto& k : cases) {
        ASSERT_NE(k.trigger, nullptr) << k.what;
        // The search starts at the trigger and goes up through its parents, so the damage source
        // may sit on the cloud or bar above it.
        const IDamageSource* damage = k.trigger->GetComponentInParent<IDamageSource>(true);
        ASSERT_NE(damage, nullptr) << k.what;
        EXPECT_EQ(damage->DamagePoints(), GenieBoss::kElectrocuteHalfPips) << k.what;
        EXPECT_TRUE(damage->Electrocutes()) << k.what;
    }
}

} // namespace
