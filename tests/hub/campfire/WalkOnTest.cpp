// The walk-ons of the campfire's room: cast sizes, the schedule's limits and rests, the first entry,
// pans, the fades at the ends, the sorting orders and the developer's walk-on command.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bosses/framework/BossId.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "hub/OverworldEvents.hpp"
#include "hub/campfire/CampfireInstall.hpp"
#include "hub/campfire/WalkOn.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "story/quests/SubcribesToOverworldAndQuestEvents.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "tests/hub/campfire/CampfireTestRooms.hpp"

namespace {

// Sets up the campfire's walking characters and checks how many are cast, when they may start and
// where they stop. A test makes a cast for a number of runs, changes the stage's current level,
// then either makes the pan calls itself or steps the world and reads the walkers' state. The
// level has to be set before OnDeactivate, which begins a pan, and OnReactivate ends it. Random
// draws come from one shared generator, so tests that depend on them seed it first. Two smaller
// fixtures further down cover markers that take a character away from the campfire and room
// changes made without a pan.
class WalkOnTest : public CampfireRoomsTest {
protected:
    // The shipped campfire with its cast made for the runs, nobody seated.
    CampfireManager& Cast(int totalRuns, bool completed = false)
    {
        // Written as 0 as well as 1, so a completed case cannot leak into the next cast made in
        // the same test.
        SaveManager::SetInt(OverworldEvents::DefeatedKey(BossId::BOSS::ENCHANTRESS), completed ? 1 : 0);
        CampfireManager& campfire = Campfire(totalRuns);
        campfire.InitWalkons();
        return campfire;
    }
    // The hero is in the campfire's room and the pan into it has ended.
    void EnterLeftRoom(CampfireManager& campfire)
    {
        // The level changes first because the start of the pan is where the campfire decides
        // whether this is its first entry. Some walkers may therefore already be under way when
        // this returns.
        stage->m_CurrentLevel = left;
        campfire.OnDeactivate();
        campfire.OnReactivate();
    }
    static int Walking(const CampfireManager& campfire)
    {
        int n = 0;
        for (WalkOn* w : campfire.CurWalkOns()) n += w->IsWalking() ? 1 : 0;
        return n;
    }
};

TEST_F(WalkOnTest, CastSizesFollowTheRunsAndAreCappedByTheCandidates)
{
    struct Case {
        const char* name;
        int runs;
        bool completed;
        // All the sizes the visits together must produce. The comparison is exact, so {7, 8} fails
        // if only one of the two turns up, as well as when a third size does.
        std::set<int> sizes;
    };
    // Without completion the cast is one smaller than the runs up to eight runs: 5 runs give 4, 8
    // give 7. From nine runs on it is 7 or 8, and completion gives that range even at no runs.
    const Case cases[] = {
        {"no runs", 0, false, {0}},           {"one run", 1, false, {0}},       {"two runs", 2, false, {1}},
        {"five runs", 5, false, {4}},         {"eight runs", 8, false, {7}},    {"nine runs", 9, false, {7, 8}},
        {"forty runs", 40, false, {7, 8}},    {"completed, no runs", 0, true, {7, 8}},
        {"completed, one run", 1, true, {7, 8}},
    };
    // A fixed seed makes the twelve visits repeatable, so whether both 7 and 8 are seen does not
    // vary between test runs.
    engine::Random::InitState(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> seen;
        for (int visit = 0; visit < 12; ++visit) {
            CampfireManager& campfire = Cast(c.runs, c.completed);
            const std::vector<WalkOn*> cast = campfire.CurWalkOns();
            seen.insert(static_cast<int>(cast.size()));
            std::set<ID> characters;
            // A set drops repeated IDs, so it is smaller than the cast as soon as one character is
            // cast twice.
            for (WalkOn* w : cast) characters.insert(w->npc.Get()->ID());
            EXPECT_EQ(characters.size(), cast.size()) << "no template is cast twice";
            // Each visit builds its own campfire. The cast is cleared while its campfire still
            // exists, then the campfire goes at once, so nothing piles up over the 108 visits.
            campfire.ResetWalkons();
            engine::DestroyImmediate(&campfire.GetObject());
            StepFixed(1);
        }
        EXPECT_EQ(seen, c.sizes);
    }
    // Three candidates cap a cast of seven; one standing on the surface is not a candidate.
    NPC& green = Stand(ID::MINER_GREEN, *pit);
    SaveManager::SetInt("total runs", 8);
    CampfireManager& campfire = Campfire(8);
    // Eight runs alone would ask for seven. Only the first three entries are left and the green
    // miner among them is already standing in the pit, so two can be cast.
    campfire.walkOns.resize(3);
    campfire.InitWalkons();
    EXPECT_EQ(campfire.CurWalkOns().size(), 2u);
    for (WalkOn* w : campfire.CurWalkOns()) EXPECT_NE(w->npc.Get()->ID(), ID::MINER_GREEN);
    EXPECT_FALSE(campfire.HasWalkonCharacter(green));
}

TEST_F(WalkOnTest, ASeededLongVisitWithSevenNeverWalksMoreThanFiveAndRestsEveryoneOver150Steps)
{
    engine::Random::InitState(20000);
    CampfireManager& campfire = Cast(8);
    ASSERT_EQ(campfire.CurWalkOns().size(), 7u);
    // Quick walkers, so many walks fit the visit.
    for (WalkOn* w : campfire.CurWalkOns()) w->walkSpeed = 4.0f;
    EnterLeftRoom(campfire);
    // The start time last seen for each walker. A value that differs from the stored one means a
    // new walk has begun since the previous step.
    std::map<WalkOn*, int32_t> lastStart;
    int mostWalking = 0;
    int walks = 0;
    for (int step = 0; step < 20000; ++step) {
        StepFixed(1);
        mostWalking = std::max(mostWalking, Walking(campfire));
        for (WalkOn* w : campfire.CurWalkOns()) {
            auto it = lastStart.find(w);
            const int32_t started = w->TimeLastWalked();
            if (it != lastStart.end() && it->second == started) continue;
            // On first sight a start time of 0 is only stored, as no walk has been seen yet. A
            // non-zero one counts, which covers walkers set going by the entry itself.
            if (it != lastStart.end() || started != 0) {
                ++walks;
                // INT32_MIN means the walker has not stopped yet, so there is no rest to measure;
                // subtracting it would also overflow.
                if (w->TimeLastStopped() != INT32_MIN) {
                    // The limit is strict: a walker that stopped at 1000 may start at 1151, but
                    // not at 1150.
                    EXPECT_GT(started - w->TimeLastStopped(), 150) << "at step " << step;
                }
            }
            lastStart[w] = started;
        }
    }
    EXPECT_LE(mostWalking, 5);
    // The lower bounds keep the test meaningful. A schedule that hardly started anyone would pass
    // both the limit of five and the rest check without exercising them.
    EXPECT_GE(mostWalking, 3);
    EXPECT_GT(walks, 40);
}

TEST_F(WalkOnTest, ASmallCastWalksTogetherAndALoneWalkerRestsFirst)
{
    engine::Random::InitState(3);
    CampfireManager& pair = Cast(3);
    ASSERT_EQ(pair.CurWalkOns().size(), 2u);
    // Slow walkers stay in the room long enough for the second to set out while the first is still
    // walking.
    for (WalkOn* w : pair.CurWalkOns()) w->walkSpeed = 0.1f;
    EnterLeftRoom(pair);
    int most = 0;
    for (int step = 0; step < 1500; ++step) {
        StepFixed(1);
        most = std::max(most, Walking(pair));
    }
    // Three runs cast two, so a peak of two means the whole cast was out at once.
    EXPECT_EQ(most, 2);
}

TEST_F(WalkOnTest, TheFirstEntryStartsThirtyToSeventyPercentMidWalkOnce)
{
    struct Case {
        int runs;
        int least;
        int most;
    };
    // Runs of 2, 4 and 8 cast 1, 3 and 7. For three, 30 to 70 percent is 0.9 to 2.1, expected as 1
    // to 2; for seven it is 2.1 to 4.9, expected as 2 to 5. A single walker has to start every
    // time.
    const Case cases[] = {{2, 1, 1}, {4, 1, 2}, {8, 2, 5}};
    engine::Random::InitState(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        std::set<int> counts;
        for (int visit = 0; visit < 25; ++visit) {
            // The previous visit ended in the campfire's room, so the hero is put back in the pit
            // before the new cast is made.
            stage->m_CurrentLevel = pit;
            CampfireManager& campfire = Cast(c.runs);
            // Into the pit first: not the campfire's room, nobody starts.
            campfire.OnDeactivate();
            EXPECT_EQ(Walking(campfire), 0);
            EXPECT_TRUE(campfire.Transitioning());
            stage->m_CurrentLevel = left;
            campfire.OnDeactivate();
            // Counted before OnReactivate: the walkers must already be in mid-walk while the pan
            // is still showing the room.
            const int started = Walking(campfire);
            counts.insert(started);
            for (WalkOn* w : campfire.CurWalkOns()) {
                if (!w->IsWalking()) continue;
                const float x = w->GetObject().Position().x;
                const float span = campfire.InteractMax() - campfire.InteractMin();
                // Starts lie between 10 and 80 percent of the walkable span. With a span of 1000
                // that is 100 to 800 past InteractMin; the 0.01 only absorbs float rounding.
                EXPECT_GE(x, campfire.InteractMin() + 0.1f * span - 0.01f);
                EXPECT_LE(x, campfire.InteractMin() + 0.8f * span + 0.01f);
            }
            // Everyone is stopped first, so a walker found after the next pan begins could only
            // have been started by that second entry.
            for (WalkOn* w : campfire.CurWalkOns()) w->StopWalking();
            campfire.OnDeactivate();
            EXPECT_EQ(Walking(campfire), 0) << "later entries start none";
            campfire.OnReactivate();
            EXPECT_TRUE(campfire.WalkOnsActive());
            campfire.ResetWalkons();
            engine::DestroyImmediate(&campfire.GetObject());
            StepFixed(1);
        }
        // The smallest and largest counts are compared exactly, so the 25 visits must reach both
        // ends of the range and not merely stay inside it.
        EXPECT_EQ(*counts.begin(), c.least);
        EXPECT_EQ(*counts.rbegin(), c.most);
    }
}

TEST_F(WalkOnTest, WalkersFreezeInPansAndTalksAndOnlyThoseNearTheRightEndGoOnElsewhere)
{
    engine::Random::InitState(7);
    CampfireManager& campfire = Cast(2);
    ASSERT_EQ(campfire.CurWalkOns().size(), 1u);
    WalkOn& w = *campfire.CurWalkOns()[0];
    EnterLeftRoom(campfire);
    w.StartWalking();
    // Set after StartWalking, so that nothing the start chooses can replace the direction the
    // positions below rely on.
    w.walkDir = 1.0f;
    auto placeAt = [&w](float x) {
        const engine::Vec3 p = w.GetObject().Position();
        w.GetObject().SetPosition({x, p.y, p.z});
    };
    // Each call advances the world by one step, so the checks build on one another. Exact
    // comparison is enough, because a frozen walker's x is not changed at all.
    auto moves = [&]() {
        const float x = w.GetObject().Position().x;
        StepFixed(1);
        return w.GetObject().Position().x != x;
    };
    placeAt(campfire.InteractMin() + 10.0f);
    EXPECT_TRUE(moves());
    w.npc.Get()->SetIsTalking(true);
    EXPECT_FALSE(moves()) << "talking";
    w.npc.Get()->SetIsTalking(false);
    // The level is still the campfire's room here, so it is the pan alone that holds the walker.
    campfire.OnDeactivate();
    EXPECT_FALSE(moves()) << "during a pan";
    // Changed before the pan ends, so that OnReactivate finds the hero in another room and leaves
    // the walk-ons inactive.
    stage->m_CurrentLevel = pit;
    campfire.OnReactivate();
    EXPECT_FALSE(campfire.WalkOnsActive());
    EXPECT_FALSE(moves()) << "elsewhere, mid-room";
    // Forty units short of the right bound the walker is close enough to finish its exit, although
    // the hero is elsewhere.
    placeAt(campfire.BoundsMax() - 40.0f);
    EXPECT_TRUE(moves()) << "elsewhere, about to leave";
}

TEST_F(WalkOnTest, LeavingRightFadesWithinTenStepsLeavingLeftVanishesAtOnce)
{
    engine::Random::InitState(8);
    CampfireManager& campfire = Cast(2);
    WalkOn& w = *campfire.CurWalkOns()[0];
    EnterLeftRoom(campfire);
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        w.StartWalking();
        w.walkDir = dir;
        const engine::Vec3 p = w.GetObject().Position();
        // A tenth of a unit inside the bound, so the walker crosses it on the next step and the
        // loop counts only what leaving takes.
        w.GetObject().SetPosition({dir > 0.0f ? campfire.BoundsMax() - 0.1f : campfire.BoundsMin() + 0.1f, p.y, p.z});
        int steps = 0;
        // The cap of 50 ends the loop if the walker never stops; the step count below then fails
        // instead of the test hanging.
        while (w.IsWalking() && steps < 50) {
            StepFixed(1);
            ++steps;
        }
        EXPECT_EQ(steps, dir > 0.0f ? 10 : 1);
        EXPECT_FALSE(w.npc.Get()->m_SpriteRenderer->IsEnabled());
        // The alpha must be whole again once the walker is hidden, or the next walk would begin
        // with the faded colour. The walker is also parked at the campfire's x.
        EXPECT_FLOAT_EQ(w.npc.Get()->m_SpriteRenderer->GetColor().a, 1.0f);
        EXPECT_FLOAT_EQ(w.GetObject().Position().x, campfire.GetObject().Position().x);
    }
}

TEST_F(WalkOnTest, WalkSortingOrdersCycleFromMinus600ToMinus550)
{
    CampfireManager& campfire = Cast(2);
    WalkOn& w = *campfire.CurWalkOns()[0];
    // The order is shared by all walkers and outlives a test, so it is put back to the first value
    // before the sequence is read.
    WalkOn::lastSortingOrder = WalkOn::kFirstSortingOrder;
    std::vector<int> orders;
    // From -600 to -550 inclusive there are 51 orders. Index 50 is therefore the last of them, and
    // the 52nd start shows the wrap back to -600.
    for (int i = 0; i < 52; ++i) {
        w.StartWalking();
        orders.push_back(w.npc.Get()->m_SpriteRenderer->SortingOrder());
    }
    EXPECT_EQ(orders.front(), -600);
    EXPECT_EQ(orders[1], -599);
    EXPECT_EQ(orders[50], -550);
    EXPECT_EQ(orders[51], -600);
}

TEST_F(WalkOnTest, HideRequestsStopWalkersAndHoldTheSchedule)
{
    engine::Random::InitState(4);
    CampfireManager& campfire = Cast(6);
    EnterLeftRoom(campfire);
    StepFixed(400);
    // Someone must be walking already, or the check that hiding stops them would prove nothing.
    ASSERT_GT(Walking(campfire), 0);
    campfire.HideNPCs(true);
    EXPECT_EQ(Walking(campfire), 0);
    EXPECT_FALSE(campfire.CanSpawnWalkon());
    // As long as the wait that produced walkers above, so an empty room now shows that the
    // schedule is held and not just slow.
    StepFixed(400);
    EXPECT_EQ(Walking(campfire), 0);
    campfire.HideNPCs(false);
    StepFixed(400);
    EXPECT_GT(Walking(campfire), 0);
}

TEST_F(WalkOnTest, TheDevelopersWalkOnCommandAndItsLines)
{
    engine::LogCapture log;
    CampfireManager& campfire = Cast(0);   // no walk-ons of its own yet
    ASSERT_TRUE(campfire.CurWalkOns().empty());
    // Counts the captured lines that contain the text anywhere, so a prefix or suffix on the
    // logged line does not matter.
    auto said = [&log](const std::string& text) {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [&text](const engine::LogLine& l) { return l.text.find(text) != std::string::npos; });
    };
    const ID first = campfire.walkOns[0].character;
    // Numbers count from one: 1 is walkOns[0]. The second call finds that character walking and
    // only logs.
    campfire.AddWalkOn(1);
    campfire.AddWalkOn(1);
    EXPECT_EQ(said("WalkOn " + std::string(CharacterCatalogue::CharacterIdName(first)) + " is alread walking!"), 1);
    // Numbers outside the list must add nobody. Had one done so, the calls with 0 below would run
    // out of candidates early and log the all-in-play line before it is expected.
    campfire.AddWalkOn(99);
    campfire.AddWalkOn(-1);
    // 0 takes a character not yet in play. One is out already, so size minus one calls fill the
    // cast exactly, and the call after the loop is the first with nobody left.
    for (size_t i = 1; i < campfire.walkOns.size(); ++i) campfire.AddWalkOn(0);
    EXPECT_EQ(said(std::string(CampfireManager::kAllWalkOnsInPlay)), 0);
    campfire.AddWalkOn(0);
    EXPECT_EQ(campfire.CurWalkOns().size(), campfire.walkOns.size());
    EXPECT_EQ(said(std::string(CampfireManager::kAllWalkOnsInPlay)), 1);
    for (WalkOn* w : campfire.CurWalkOns()) EXPECT_TRUE(w->IsWalking());
}

TEST_F(WalkOnTest, TheStagesPansReachTheCampfireThroughItsResetObject)
{
    CampfireManager& campfire = Cast(3);
    StepFixed(2);
    stage->m_CurrentLevel = left;
    // The stage is driven here rather than the campfire, so these checks fail if its pan calls
    // stop being passed on.
    stage->DeactivateLevelGroup(*left);
    EXPECT_TRUE(campfire.Transitioning());
    EXPECT_TRUE(campfire.HasEnteredOverworldLeft());
    stage->ActivateLevelGroup(*left, 0);
    EXPECT_FALSE(campfire.Transitioning());
    EXPECT_TRUE(campfire.WalkOnsActive());
}

} // namespace

namespace {

// A marker placing a character who sits at the fire or walks across the room: the campfire seats
// again, or casts again, without it.
class CampfireMarkerTest : public CampfireRoomsTest {
protected:
    CampfireMarkerTest() { CampfireInstall::InstallLinks(); }
    ~CampfireMarkerTest() override
    {
        // The marker places and this link are static and would outlive the test, so they are
        // emptied for whichever test runs next.
        NPCMarker::Places() = {};
        InfoBubbleLinks::Get().campfireTunnelCentreX = {};
    }
    NPCMarker& Marker(ID id, Level& level)
    {
        engine::SceneObject& o = world.CreateObject("marker");
        o.SetPosition(level.GetObject().Position() + engine::Vec3{200.0f, -240.0f, 0.0f});
        o.AddComponent<NPCLocation>();
        // The object is off while the marker is added, so npcTemplate is already set when the
        // marker becomes active.
        o.SetActive(false);
        NPCMarker& marker = o.AddComponent<NPCMarker>();
        marker.npcTemplate = id;
        o.SetActive(true);
        return marker;
    }
};

TEST_F(CampfireMarkerTest, PlacingASeatedCharacterSeatsTheFireAgainWithoutIt)
{
    CampfireManager& campfire = Campfire(5);
    // Two groups of one seat each, so that a group without the green miner is left to take over
    // the fire.
    campfire.campfireGroups = {OneSeatGroup("green", ID::MINER_GREEN, 1), OneSeatGroup("beard", ID::MINER_BEARD, 1, 2)};
    campfire.CampfireGroup(1);
    ASSERT_EQ(campfire.CurGroup()->name, "green");
    NPC* seated = campfire.GetNPCInSeat(0);
    ASSERT_NE(seated, nullptr);
    engine::LogCapture log;
    NPCMarker& marker = Marker(ID::MINER_GREEN, *pit);
    // The marker places its character in answer to this event, and the campfire must have seated
    // again by the time Invoke returns, as no step runs in between.
    SubcribesToOverworldAndQuestEvents::OverworldPopulated().Invoke();
    ASSERT_NE(marker.Instance(), nullptr);
    EXPECT_EQ(marker.Instance()->CurrentLevel(), pit);
    ASSERT_NE(campfire.CurGroup(), nullptr);
    EXPECT_EQ(campfire.CurGroup()->name, "beard");
    EXPECT_FALSE(campfire.IsAtCampfire(*marker.Instance()));
    for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("Unhandled duplicate"), std::string::npos) << line.text;
}

TEST_F(CampfireMarkerTest, PlacingAWalkOnCastsAgainWithoutIt)
{
    CampfireManager& campfire = Campfire(2);
    campfire.walkOns.resize(2);   // green and beard: one is cast
    campfire.InitWalkons();
    ASSERT_EQ(campfire.CurWalkOns().size(), 1u);
    // Which of the two is cast is left to the draw, so the test reads it. The ID is kept by value
    // because casting again replaces the walk-ons.
    const ID cast = campfire.CurWalkOns()[0]->npc.Get()->ID();
    NPCMarker& marker = Marker(cast, *pit);
    SubcribesToOverworldAndQuestEvents::OverworldPopulated().Invoke();
    ASSERT_NE(marker.Instance(), nullptr);
    // The size stays at one: the other candidate fills the place of the character the marker took.
    ASSERT_EQ(campfire.CurWalkOns().size(), 1u);
    EXPECT_NE(campfire.CurWalkOns()[0]->npc.Get()->ID(), cast);
}

} // namespace

namespace {

// Adds nothing to the base fixture; it only gives this test a suite of its own.
class WalkOnRoomChangeTest : public CampfireRoomsTest {};

TEST_F(WalkOnRoomChangeTest, WalkingIntoTheRoomThroughAnOpenSideCountsAsAnEntry)
{
    engine::Random::InitState(12);
    CampfireManager& campfire = Campfire(8);
    campfire.InitWalkons();
    ASSERT_EQ(campfire.CurWalkOns().size(), 7u);
    auto walking = [&campfire] {
        int n = 0;
        for (WalkOn* w : campfire.CurWalkOns()) n += w->IsWalking() ? 1 : 0;
        return n;
    };
    StepFixed(5);
    EXPECT_FALSE(campfire.WalkOnsActive()) << "set up in the pit";
    EXPECT_EQ(walking(), 0);
    // Only the current level changes and no pan call is made, so the campfire has to notice the
    // new room during its own step.
    stage->m_CurrentLevel = left;
    StepFixed(1);
    EXPECT_TRUE(campfire.WalkOnsActive());
    EXPECT_FALSE(campfire.Transitioning());
    // The same two to five of seven that a first entry by pan sets walking.
    EXPECT_GE(walking(), 2);
    EXPECT_LE(walking(), 5);
    stage->m_CurrentLevel = pit;
    StepFixed(1);
    EXPECT_FALSE(campfire.WalkOnsActive());
}

} // namespace
