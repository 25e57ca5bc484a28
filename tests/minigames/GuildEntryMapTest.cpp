// The entry-map dig game on its shipped templates: a won sequence with its rising success pitch,
// stray digs (blocked after a success, cancelled by one, the third losing with the restart offer),
// digs from too high, leaving the area, the water spout's delayed win, a template without spots,
// and the boot's flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <string>
#include <vector>

#include "MinigameTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/guild/GuildEntryMapBoot.hpp"
#include "minigames/guild/GuildEntryMapDigPoint.hpp"
#include "minigames/guild/GuildEntryMapForager.hpp"
#include "minigames/widgets/MinigameWidget.hpp"
#include "engine/core/Log.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "hub/Overworld.hpp"
#include "hub/characters/NPC.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "minigames/guild/GuildEntryMapMinigame.hpp"
#include "engine/core/Files.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "player/input/PlayerInput.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
using Dig = GuildEntryMapDigPoint::DigHit;

// Holds a stage whose current level is the left overworld part, and records what the games send
// out: sounds through the dig point's Fx hooks, and dialogues, panning and locking through the
// recorder. Most tests drive a game by handing it dig hits directly and then stepping the world,
// so step counts are exact.
class GuildEntryMapTest : public engine::test::WorldTest {
protected:
    StageController* stage = nullptr;
    Level* left = nullptr;
    std::vector<float> pitches;
    std::vector<std::string> sounds;

    void SetUp() override
    {
        // Saves start empty, so quest progress from an earlier test cannot leak into this one.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        MinigamesInstall::RegisterTemplates();
        MinigameWorldLink::Install(&recorder);
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        left = &world.CreateObject("Level left(0)").AddComponent<Level>();
        // The games and the water spout go by the level's name, so it has to be the one the
        // overworld uses.
        left->m_LevelName = "lvl_overworld_left";
        stage->SetStageCurrentLevel(left);
        // Each sound key is kept, but a pitch only for the success sound, so pitches[i] belongs to
        // the i-th successful dig.
        GuildEntryMapDigPoint::Fx().sound = [this](std::string_view key, float, float pitch) {
            sounds.emplace_back(key);
            if (key == GuildEntryMapDigPoint::kSuccessSound) pitches.push_back(pitch);
        };
    }
    void TearDown() override
    {
        // The hooks are shared between tests and capture this fixture or a test's locals, so they
        // are emptied before those go away.
        GuildEntryMapDigPoint::Fx() = {};
        Quests::QuestCatalogue::Unload();
        MinigameWorldLink::Install(nullptr);
        SaveManager::ResetForTests();
    }
    // The game as the forager starts it, stepped into play.
    GuildEntryMapMinigame& Start(std::string_view templateName)
    {
        // The game is a component of the instantiated object, so the returned reference holds only
        // as long as that object does. Tests read it before stepping far past the game's end.
        engine::SceneObject& object = engine::Templates::Instantiate(templateName);
        GuildEntryMapMinigame& game = *object.GetComponent<GuildEntryMapMinigame>();
        EXPECT_TRUE(game.Init(nullptr));
        game.minigame->StartGame();
        // Play begins a few steps after StartGame. The limit of five turns a game that never gets
        // there into a failed expectation instead of an endless loop.
        for (int i = 0; i < 5 && game.minigame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
        EXPECT_EQ(game.minigame->State(), Minigame::STATE::PLAY);
        return game;
    }
    // Builds a hit that counts as the hero's, at the point's own position. Raising it by above
    // tests the height limit without moving the spot.
    static Dig DigOn(const GuildEntryMapDigPoint& point, float above = 0.0f)
    {
        engine::Vec3 at = point.GetObject().Position();
        at.y += above;
        return Dig{true, true, at, true};
    }
    // One dig-down as the hero's shovel delivers it: the spot under him (when shown) and the detector.
    static void DigDown(GuildEntryMapMinigame& game, GuildEntryMapDigPoint* spot, float above = 0.0f)
    {
        // The detector hears the dig before the spot, so a good dig first leaves a failure
        // pending, which the spot's success then has to cancel. With no spot given, the hit is a
        // stray one and reaches the detector alone.
        GuildEntryMapDigPointFailedDigDetector& detector = *game.resetDetector;
        const Dig hit = spot ? DigOn(*spot, above) : DigOn(detector);
        detector.OnHitTrigger(hit);
        if (spot) spot->OnHitTrigger(hit);
    }
    // The quest in tens, as the forager reads it.
    static Quests::Quest& MapQuestAt(int stage)
    {
        // A small quest list stands in for the shipped one, so the stage numbers a test relies on
        // are visible here. It has to be set before GetQuest, and TearDown unloads it again.
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(
            R"({"version":1,"quests":[{"id": "GUILD_ENTRY_MAP", "stages": [{"number": 0}, {"number": 10}, {"number": 20},
                {"number": 30}, {"number": 40}, {"number": 50}]}]})",
            "test quests"));
        Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::GUILD_ENTRY_MAP);
        EXPECT_TRUE(quest.Start());
        // Stages are chosen by number, not index: SetStage(10) picks the second entry of this
        // list.
        EXPECT_TRUE(quest.SetStage(stage));
        return quest;
    }
    GuildEntryMapForager& Forager(Level& in, float x)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(GuildEntryMapForager::kTemplateName, {x, -256.0f, 0.0f}, &in.GetObject());
        object.SetPosition({x, -256.0f, 0.0f});
        GuildEntryMapForager& forager = *object.GetComponent<GuildEntryMapForager>();
        // Dropped before Init, so the forager is set up without regard to how far the guild's own
        // entry quest has come.
        forager.guildEntryCondition.reset();
        object.GetComponent<NPC>()->Init(&in);
        return forager;
    }
    static GuildEntryMapDigPoint* Spot(GuildEntryMapMinigame& game, int i) { return game.digPoints[static_cast<size_t>(i)].Get(); }

    RecordingMinigameWorld recorder;
};

TEST_F(GuildEntryMapTest, ShownSpotsDugInOrderWinWithARisingPitchAndOnlyTheShownSpotCounts)
{
    GuildEntryMapMinigame& game = Start(GuildEntryMapMinigame::kBootTemplate);
    ASSERT_EQ(game.digPoints.size(), 3u);
    EXPECT_TRUE(Spot(game, 0)->IsShown());
    EXPECT_FALSE(Spot(game, 1)->IsShown());
    EXPECT_TRUE(game.resetDetector->IsShown()) << "the whole ground registers digs in play";

    // Not the hero's shovel, or a hidden spot: nothing.
    Spot(game, 0)->OnHitTrigger(Dig{true, false, Spot(game, 0)->GetObject().Position(), true});
    // This hit would count on a shown spot. Spot 1 is hidden while spot 0 is still to be dug, so
    // the index stays at 0.
    Spot(game, 1)->OnHitTrigger(DigOn(*Spot(game, 1)));
    EXPECT_EQ(game.CurrentDigIndex(), 0);

    // No step follows the third dig, because the game object is still read below and could be
    // dropped once the frame runs on.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        DigDown(game, Spot(game, i));
        if (i < 2) StepFixed(30);   // past the block and any pending failure
    }
    // The third dig wins at once (the frame then ends and drops the copy).
    EXPECT_TRUE(game.HasEnded());
    EXPECT_EQ(game.minigame->CompletionState(), Minigame::COMPLETITION_STATE::WIN);
    ASSERT_EQ(pitches.size(), 3u);
    // The pitch starts at 0.9 and rises by 0.08 with each success: 0.9, 0.98, 1.06.
    EXPECT_FLOAT_EQ(pitches[0], 0.9f);
    EXPECT_FLOAT_EQ(pitches[1], 0.98f);
    EXPECT_FLOAT_EQ(pitches[2], 1.06f);
    // The detector heard all three digs too, so a count of 0 shows that each success cancelled its
    // own failure.
    EXPECT_EQ(game.resetDetector->NumFailedDigs(), 0) << "a dig on the shown spot never also fails";
    EXPECT_FALSE(game.minigame->swipeInAfterStop) << "a win ends without the closing swipe";
}

TEST_F(GuildEntryMapTest, StrayDigsFailAfterThreeStepsUnlessBlockedAndTheThirdLosesWithTheRestartOffer)
{
    GuildEntryMapMinigame& game = Start(GuildEntryMapMinigame::kBootTemplate);
    GuildEntryMapDigPointFailedDigDetector& detector = *game.resetDetector;

    // The spot dug: a stray dig within the next 25 steps is ignored.
    DigDown(game, Spot(game, 0));
    // Twenty steps after the success the 25-step block still holds. The five steps after the stray
    // dig outlast a failure's 3-step wait, so it would have been counted by now if it had been
    // accepted.
    StepFixed(20);
    DigDown(game, nullptr);
    StepFixed(5);
    EXPECT_EQ(detector.NumFailedDigs(), 0);

    // A success cancels a failure still pending, whichever heard the dig first.
    StepFixed(10);
    // Now 35 steps have passed since the success, the block is over and this dig does become a
    // pending failure.
    DigDown(game, nullptr);
    StepFixed(1);
    // The spot is hit directly and not through DigDown, so the detector hears no new dig. The
    // failure being cancelled is the one from a step earlier.
    Spot(game, 1)->OnHitTrigger(DigOn(*Spot(game, 1)));
    StepFixed(5);
    EXPECT_EQ(detector.NumFailedDigs(), 0);
    // Spots 0 and 1 are dug, so the third is now the shown one.
    EXPECT_EQ(game.CurrentDigIndex(), 2);

    // From too high the shown spot does not count: the ground takes it as a failed dig.
    StepFixed(30);
    // One unit over the limit. DigDown still hands the hit to the spot, which has to refuse it and
    // leave the detector's pending failure standing.
    DigDown(game, Spot(game, 2), GuildEntryMapDigPoint::kMaxHeightAboveSpot + 1.0f);
    StepFixed(2);
    EXPECT_EQ(detector.NumFailedDigs(), 0) << "pending for 3 steps";
    StepFixed(1);
    EXPECT_EQ(detector.NumFailedDigs(), 1);
    EXPECT_EQ(game.CurrentDigIndex(), 2);

    // Failures two and three need no pause between them, as only a success starts a block. The
    // third count ends the game within its own step.
    for (int n = 2; n <= 3; ++n) {
        DigDown(game, nullptr);
        StepFixed(3);
        EXPECT_EQ(detector.NumFailedDigs(), n);
    }
    EXPECT_TRUE(game.HasEnded());
    EXPECT_EQ(game.minigame->CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
    EXPECT_TRUE(game.minigame->swipeInAfterStop) << "the failed-dig loss keeps the closing swipe";
    ASSERT_TRUE(game.minigame->postLose.restartLineID.has_value());
    EXPECT_EQ(*game.minigame->postLose.restartLineID, GuildEntryMapMinigame::kChoiceLine);
    // The widget may be absent, in which case its counts are not checked. Otherwise it shows the
    // same tally as the game: three failures, two successes.
    if (GuildEntryMapMinigameDigTrackerWidget* tracker = game.Tracker()) {
        EXPECT_EQ(tracker->FailCount(), 3);
        EXPECT_EQ(tracker->SuccessCount(), 2);
    }
    // One sound for each counted failure; the blocked dig and the cancelled one made none.
    const int failSounds = static_cast<int>(std::count(sounds.begin(), sounds.end(), "player_land_rock"));
    EXPECT_EQ(failSounds, 3);
}

TEST_F(GuildEntryMapTest, LeavingTheAreaLosesWithoutTheRestartOfferAndEndsOnce)
{
    GuildEntryMapMinigame& game = Start(GuildEntryMapMinigame::kWaterTemplate);
    Level& other = world.CreateObject("Level pit(0)").AddComponent<Level>();
    other.m_LevelName = "lvl_overworld_pit";
    // The current level changes while the recorder reports a pan, so for three steps this flag is
    // all that holds the loss back.
    recorder.panning = true;
    stage->SetStageCurrentLevel(&other);
    StepFixed(3);
    EXPECT_FALSE(game.HasEnded()) << "not while the camera pans between the levels";
    recorder.panning = false;
    // One step after the pan ends is enough, because the area is checked during play's own
    // stepping.
    StepFixed();
    EXPECT_TRUE(game.HasEnded());
    EXPECT_EQ(game.minigame->CompletionState(), Minigame::COMPLETITION_STATE::LOSE);
    EXPECT_FALSE(game.minigame->swipeInAfterStop);
    // A loss by failed digs fills postLose with the restart offer. Leaving sets overLoseDialogue
    // instead, so the hero hears a remark but is asked nothing.
    EXPECT_FALSE(game.minigame->postLose.dialogue.has_value()) << "no restart offer";
    EXPECT_TRUE(game.minigame->overLoseDialogue.has_value()) << "the leave dialogue";
    // The first argument asks for a win. The game has already ended, so the earlier loss must
    // stand.
    game.EndGame(true, false, nullptr);
    EXPECT_EQ(game.minigame->CompletionState(), Minigame::COMPLETITION_STATE::LOSE) << "a second ending has no effect";
}

TEST_F(GuildEntryMapTest, TheWaterSpoutSpotWinsThirtyStepsAfterItsDigAndSwitchesTheGroundOff)
{
    GuildEntryMapMinigame& game = Start(GuildEntryMapMinigame::kWaterTemplate);
    for (int i = 0; i < 2; ++i) {
        DigDown(game, Spot(game, i));
        StepFixed(30);
    }
    DigDown(game, Spot(game, 2));
    // Switched off within the dig itself. Otherwise a stray dig during the 30 steps before the win
    // could still count as a failure.
    EXPECT_FALSE(game.resetDetector->GetObject().ActiveSelf()) << "the ground no longer registers digs";
    // The index stays at 2 where the boot game's third dig wins at once; here the win is left to
    // the spout's timer.
    EXPECT_EQ(game.CurrentDigIndex(), 2) << "the spout's own timer wins, not the sequence";
    // Steps 29 and 30 are tested apart, so a win one step early or late fails.
    StepFixed(29);
    EXPECT_FALSE(game.HasEnded());
    StepFixed(1);
    EXPECT_TRUE(game.HasEnded());
    EXPECT_EQ(game.minigame->CompletionState(), Minigame::COMPLETITION_STATE::WIN);
}

TEST_F(GuildEntryMapTest, AGameWithoutSpotsRefusesToStart)
{
    engine::SceneObject& object = engine::Templates::Instantiate(GuildEntryMapMinigame::kBootTemplate);
    GuildEntryMapMinigame& game = *object.GetComponent<GuildEntryMapMinigame>();
    // Cleared before Init, which is where the refusal happens. It must return false before it
    // locks anything or moves the frame out of NONE.
    game.digPoints.clear();
    EXPECT_FALSE(game.Init(nullptr));
    EXPECT_FALSE(recorder.locked);
    EXPECT_EQ(game.minigame->State(), Minigame::STATE::NONE);
}

TEST_F(GuildEntryMapTest, DugDirtFliesUpInClodsThatDriftFromClodToClod)
{
    std::vector<engine::Vec3> spots;
    // Records where each puff of dirt is shown. The clods are compared with these points later, so
    // both must come in the same order.
    GuildEntryMapDigPoint::Fx().dirt = [&](engine::Vec3 at) { spots.push_back(at); };
    // Children the level already had are passed over by starting the later search at this count.
    const int before = left->GetObject().ChildCount();
    const engine::Vec3 from{100.0f, -50.0f, 0.0f};
    GuildEntryMapDigPoint::SpawnDirt(4, from);
    ASSERT_EQ(spots.size(), 4u);
    // Each range is measured from the clod before, not from the start, so the drift adds up. From
    // (100, -50) the fourth clod lies between x 76 and 120 and between y -74 and -62.
    engine::Vec3 last = from;
    for (const engine::Vec3& at : spots) {
        EXPECT_GE(at.x - last.x, -6.0f);
        EXPECT_LE(at.x - last.x, 5.0f);
        EXPECT_GE(at.y - last.y, -6.0f) << "each clod a little below the one before";
        EXPECT_LE(at.y - last.y, -3.0f);
        last = at;
    }
    std::vector<engine::Vec2> velocities;
    for (int i = before; i < left->GetObject().ChildCount(); ++i) {
        engine::SceneObject& clod = *left->GetObject().Child(i);
        if (!clod.GetComponent<Debris>()) continue;
        const std::string& name = clod.Name();
        EXPECT_NE(name.find("overworld_dirt_clod_"), std::string::npos) << name;
        // The number of velocities gathered so far is also the index of this clod's spot: the
        // first clod is checked against spots[0], the second against spots[1].
        EXPECT_FLOAT_EQ(clod.Position().x, spots[velocities.size()].x);
        velocities.push_back(clod.GetComponent<engine::Rigidbody>()->Velocity());
    }
    ASSERT_EQ(velocities.size(), 4u) << "one clod per spot, in the level";
    for (const engine::Vec2& v : velocities) {
        EXPECT_GE(v.x, -60.0f);
        EXPECT_LE(v.x, 59.0f);
        EXPECT_GE(v.y, 200.0f) << "thrown up";
        EXPECT_LE(v.y, 249.0f);
        EXPECT_EQ(v.x, std::floor(v.x)) << "whole units";
    }
}

TEST_F(GuildEntryMapTest, TheBootBouncesThreeTimesOnTheBeetleOnceSoftlyAndRestsOnItsFifthContact)
{
    engine::SceneObject& object = engine::Templates::Instantiate(GuildEntryMapBoot::kTemplateName);
    GuildEntryMapBoot& boot = *object.GetComponent<GuildEntryMapBoot>();
    // Left enabled, the boot could also be stepped by the world, and the counts below would no
    // longer match the calls to Step.
    boot.SetEnabled(false);   // stepped by hand
    int beetle = 0;
    int dust = 0;
    GuildEntryMapDigPoint::Fx().pooled = [&](std::string_view pool, engine::Vec3) { dust += pool == "smoke puff" ? 1 : 0; };
    // The event is shared by all boots and the handler refers to a local counter, so the token is
    // kept and the handler removed at the end of the test.
    const engine::EventToken token = GuildEntryMapBoot::OnBootBounceOnBeetleEvent().Add([&] { ++beetle; });
    // The flight begins at the height of the first floor, so the table below does not depend on
    // where the template puts the boot.
    boot.bouncingBoot->SetPosition({0.0f, boot.firstFloorY, 0.0f});
    boot.Init();
    EXPECT_FALSE(boot.landedBoot->ActiveSelf());
    boot.Fire();
    EXPECT_EQ(boot.State(), GuildEntryMapBoot::BOOT_STATE::BOUNCING);
    EXPECT_FLOAT_EQ(boot.Velocity().y, 500.0f);
    struct Contact {
        int bounces;
        int beetle;
        float vx, vy, spin;
        // Puffs since the contact before: a trail only while first rising faster than 125, every 3
        // steps above 225 (500 falling by 18 a step: steps 1, 4, ... 13), every 6 up to 175 (16).
        int dustSince;
    };
    // Each row holds the velocity and spin just after a contact. The fourth contact is off the
    // beetle, so its event count stays at 3 and the boot rises at only 150.
    const Contact contacts[] = {{1, 1, -30.0f, 250.0f, -100.0f, 6}, {2, 2, 20.0f, 350.0f, 30.0f, 0},
                                {3, 3, -120.0f, 450.0f, -200.0f, 0}, {4, 3, -50.0f, 150.0f, -200.0f, 3}};
    int steps = 0;
    for (const Contact& c : contacts) {
        SCOPED_TRACE(c.bounces);
        // Steps until the next contact is counted, so the values are read before gravity changes
        // them. The step count runs on over all four rows, which makes 2000 the limit for the four
        // together.
        while (boot.BounceCount() < c.bounces && steps < 2000) {
            // At 0.02 seconds a step, a loss of 18 per step is a gravity of 900 units per second
            // squared.
            boot.Step(0.02f);
            ++steps;
        }
        // The beetle count is a running total, while dust is set back to 0 after each row and so
        // covers one stretch of flight.
        EXPECT_EQ(beetle, c.beetle);
        EXPECT_EQ(dust, c.dustSince);
        dust = 0;
        EXPECT_FLOAT_EQ(boot.Velocity().x, c.vx);
        EXPECT_FLOAT_EQ(boot.Velocity().y, c.vy);
        EXPECT_FLOAT_EQ(boot.AngularVelocity(), c.spin);
    }
    // The fifth contact gives no new bounce velocity to check; it ends the bouncing, and the state
    // tells when to stop.
    while (boot.State() == GuildEntryMapBoot::BOOT_STATE::BOUNCING && steps < 4000) {
        boot.Step(0.02f);
        ++steps;
    }
    EXPECT_EQ(boot.BounceCount(), 5);
    EXPECT_EQ(boot.State(), GuildEntryMapBoot::BOOT_STATE::LANDED);
    // The boot is made of two objects, one for the flight and one for lying still. On landing they
    // change places, and the resting one is put at landedAt.
    EXPECT_FALSE(boot.bouncingBoot->ActiveSelf());
    EXPECT_TRUE(boot.landedBoot->ActiveSelf());
    EXPECT_FLOAT_EQ(boot.landedBoot->Position().x, boot.landedAt.x);
    EXPECT_FLOAT_EQ(boot.landedBoot->Position().y, boot.landedAt.y);
    GuildEntryMapBoot::OnBootBounceOnBeetleEvent().Remove(token);
}
TEST_F(GuildEntryMapTest, AWinAdvancesTheQuestOnceAndTheForagerOffersTheGameItsStageCalls)
{
    // Stage 10 is where the boot game is offered, and winning it moves the quest to 20.
    Quests::Quest& quest = MapQuestAt(10);
    GuildEntryMapForager& forager = Forager(*left, 500.0f);
    forager.SetMinigameType(GuildEntryMapMinigame::TYPE::BOOT);
    forager.PlayMinigame();
    Minigame* frame = forager.MinigameInstance();
    ASSERT_NE(frame, nullptr);
    GuildEntryMapMinigame& game = *frame->GetObject().GetComponent<GuildEntryMapMinigame>();
    // The game keeps a link back to the forager who started it, the way by which he gets it back
    // at the end.
    EXPECT_EQ(game.Forager(), &forager);
    for (int i = 0; i < 5 && frame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
    ASSERT_EQ(frame->State(), Minigame::STATE::PLAY);
    EXPECT_NE(forager.GetDialogueOverride(), nullptr) << "the reminder during play";
    for (int i = 0; i < 3; ++i) {
        DigDown(game, Spot(game, i));
        if (i < 2) StepFixed(30);
    }
    // The quest moves on within the winning dig, before any further step, so it does not wait for
    // the frame to close.
    EXPECT_EQ(quest.GetCurrentStageNumber(), 20);
    // A second win would move the quest from 20 to 30 if each call to EndGame counted.
    game.EndGame(true, false, nullptr);
    EXPECT_EQ(quest.GetCurrentStageNumber(), 20) << "once per game";
    // Closing the game takes a while, up to 200 steps here. The frame may be gone after that, so
    // from here on only the forager, the recorder and the static state are asked.
    for (int i = 0; i < 200 && Minigame::IsRunning(); ++i) StepFixed();
    EXPECT_FALSE(Minigame::IsRunning());
    EXPECT_EQ(forager.MinigameInstance(), nullptr) << "the forager took the game back";
    EXPECT_EQ(forager.GetDialogueOverride(), nullptr);
    EXPECT_FALSE(recorder.locked);
}

TEST_F(GuildEntryMapTest, AcceptingTheOfferAfterThreeFailedDigsRestartsTheSameGameThroughTheForager)
{
    MapQuestAt(10);
    GuildEntryMapForager& forager = Forager(*left, 500.0f);
    forager.SetMinigameType(GuildEntryMapMinigame::TYPE::WATER);
    forager.PlayMinigame();
    // A handle and not a raw pointer, because this game is still used after the forager has let go
    // of it.
    const engine::Handle<Minigame> first(forager.MinigameInstance());
    ASSERT_TRUE(first.Get());
    for (int i = 0; i < 5 && first->State() != Minigame::STATE::PLAY; ++i) StepFixed();
    GuildEntryMapMinigame& game = *first->GetObject().GetComponent<GuildEntryMapMinigame>();
    // Three stray digs of three steps each, just long enough for each failure to be counted.
    for (int n = 0; n < 3; ++n) {
        DigDown(game, nullptr);
        StepFixed(3);
    }
    ASSERT_EQ(first->State(), Minigame::STATE::STOPPED);
    // The offer does not open with the loss but after the swipe. The limit of 300 steps lets the
    // assertion below report a missing offer.
    for (int i = 0; i < 300 && recorder.dialogues.empty(); ++i) StepFixed();
    ASSERT_FALSE(recorder.dialogues.empty()) << "the restart offer opens behind the swipe";
    EXPECT_EQ(forager.MinigameInstance(), nullptr) << "the forager took the game back with the offer pending";
    CharacterDialogue offer = recorder.dialogues.back();
    // The offer has several lines and the one carrying a choiceEvent is where the player answers.
    // Its index is searched for, so the test does not depend on how many lines come before it.
    int choice = -1;
    for (size_t i = 0; i < offer.m_Lines.size(); ++i) {
        if (offer.m_Lines[i].choiceEvent) choice = static_cast<int>(i);
    }
    ASSERT_GE(choice, 0) << "its play-again line";
    // The answer goes to the first game, which put the question; true accepts. The dialogue is
    // then closed before a new game is looked for.
    first->OnMakeRestartDialogueChoice(offer, choice, true);
    recorder.CloseDialogue();
    Minigame* second = forager.MinigameInstance();
    ASSERT_NE(second, nullptr) << "a fresh copy started";
    EXPECT_NE(second, first.Get());
    // The kind of game has to be carried over, or a lost water game could restart as the boot
    // game.
    EXPECT_EQ(second->GetObject().GetComponent<GuildEntryMapMinigame>()->type, GuildEntryMapMinigame::TYPE::WATER);
    for (int i = 0; i < 5 && second->State() != Minigame::STATE::PLAY; ++i) StepFixed();
    EXPECT_EQ(second->State(), Minigame::STATE::PLAY);
    EXPECT_TRUE(Minigame::IsRunning());
}

// The forager's offer answered in the dialogue box: back says no (his decline line follows and
// the box closes without a game), select says yes and the game starts as the box closes.
TEST_F(GuildEntryMapTest, BackOnTheForagersOfferDeclinesItAndSelectPlaysTheGame)
{
    MapQuestAt(10);
    // The dialogue runs on the shipped characters here. The catalogue is a shared instance, so it
    // is cleared again at the end of the test.
    CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
    engine::SceneObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    DialogueBox& box = DialogueBox::Build(canvas);
    DialogueBox::Presses presses;
    // The exchange hands over the prepared presses and empties them, so one press is read once and
    // does not carry on to the next line.
    box.m_InputSource = [&presses] { return std::exchange(presses, DialogueBox::Presses{}); };
    box.m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
    struct Case {
        const char* name;
        DialogueBox::Presses answer;
        bool plays;
    };
    // Declining comes first because it leaves no game running and the quest still at stage 10.
    // After the second case a game is running, which would spoil any case that followed.
    const Case cases[] = {{"back", {.back = true}, false}, {"select", {.select = true}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuildEntryMapForager& forager = Forager(*left, 500.0f);
        forager.GetObject().GetComponent<NPC>()->OnInteract();
        ASSERT_TRUE(box.IsActive());
        std::vector<std::string> shown;
        bool answered = false;
        // At 60 frames a second the limit is 100 seconds of dialogue. A box that stays open ends
        // the loop and fails the next assertion.
        for (int i = 0; i < 6000 && box.IsActive(); ++i) {
            // A press is given only while the box shows that it is waiting for one.
            if (box.m_NavDisplayed) {
                const auto& lines = box.CurrentDialogue().m_Lines;
                const int at = box.IndexLine();
                const bool offer = at >= 0 && at < static_cast<int>(lines.size()) && lines[static_cast<size_t>(at)].choiceEvent;
                // A line stays up for many frames, so its text is noted only when it differs from
                // the last one noted.
                if (shown.empty() || shown.back() != lines[static_cast<size_t>(at)].text) shown.push_back(lines[static_cast<size_t>(at)].text);
                // The case's answer is given once, on the first line with a choice. Each other
                // line is passed with select, so the dialogue always moves towards its end.
                presses = offer && !answered ? c.answer : DialogueBox::Presses{.select = true};
                answered = answered || offer;
            }
            RunFrame(1.0 / 60.0);
        }
        ASSERT_FALSE(box.IsActive()) << "the dialogue ran to its end";
        ASSERT_TRUE(answered) << "the offer was put";
        // The lines shown are searched for the decline text, because the box has closed by now and
        // no longer tells which way the dialogue went.
        const bool declined = std::find(shown.begin(), shown.end(), std::string(GuildEntryMapMinigame::kDeclineLine)) != shown.end();
        EXPECT_EQ(declined, !c.plays) << "the decline line follows a no";
        EXPECT_EQ(forager.MinigameInstance() != nullptr, c.plays);
        EXPECT_EQ(Minigame::IsRunning(), c.plays);
    }
    CharacterCatalogue::ClearInstance();
}

TEST_F(GuildEntryMapTest, AtStageFortyTheForagerWalksToTheSpoutInItsLevelOrIsPlacedThere)
{
    MapQuestAt(40);
    // He stands in the stage's current level, where the player could see him, so he has to turn
    // and run instead of being moved at once.
    GuildEntryMapForager& walker = Forager(*left, -500.0f);
    walker.UpdateStateOutsideDialogue();
    const float spout = walker.spoutStand.x;
    EXPECT_EQ(walker.TurnToSpoutTimer(), 1);
    // The timer already stands at 1, so this many steps bring it to one short of
    // kTurnToSpoutSteps. The single step that follows completes the turn and starts the run.
    StepFixed(GuildEntryMapForager::kTurnToSpoutSteps - 2);
    EXPECT_EQ(walker.RunToSpoutTimer(), 0) << "still turning";
    EXPECT_FLOAT_EQ(walker.GetObject().Position().x, -500.0f);
    StepFixed();
    EXPECT_GE(walker.RunToSpoutTimer(), 1) << "after 189 steps it runs";
    // The run timer falls back to 0 when he arrives. His position must then equal the spout's
    // exactly, so the last step of the run may not overshoot.
    for (int i = 0; i < 400 && walker.RunToSpoutTimer() > 0; ++i) StepFixed();
    EXPECT_FLOAT_EQ(walker.GetObject().Position().x, spout) << "never past the spout";
    EXPECT_FLOAT_EQ(walker.GetObject().Position().y, walker.spoutStand.y);

    // This level is never made the stage's current one, so its forager is out of sight.
    Level& guild = world.CreateObject("Level guild(0)").AddComponent<Level>();
    guild.m_LevelName = "lvl_overworld_guild";
    GuildEntryMapForager& away = Forager(guild, -400.0f);
    away.UpdateStateOutsideDialogue();
    // The turn timer is not even started: the same call that sets it to 1 for the walker moves
    // this one straight to his place.
    EXPECT_EQ(away.TurnToSpoutTimer(), 0);
    EXPECT_FLOAT_EQ(away.GetObject().Position().x, spout) << "out of sight it is simply placed";
}
TEST_F(GuildEntryMapTest, TheTrackerRevealsThreePinRowsAsTheMapUnfoldsAndKeepsTheLastPinFull)
{
    engine::SceneObject& object = engine::Templates::Instantiate(GuildEntryMapMinigame::kTrackerTemplate);
    GuildEntryMapMinigameDigTrackerWidget& tracker = *object.GetComponent<GuildEntryMapMinigameDigTrackerWidget>();
    tracker.Init();
    for (auto* pins : {&tracker.failPins, &tracker.successPins}) {
        for (auto& pin : *pins) EXPECT_FALSE(pin->IsVisible()) << "hidden until the map shows them";
    }
    // The pins appear with the clip as it plays, so it has to run to its end before they are
    // checked.
    StepFixed(100);   // the whole "appear" clip
    // The index counts rows from 0, so 2 means that all three have been set to empty.
    EXPECT_EQ(tracker.PinsSetEmptyIndex(), 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tracker.failPins[static_cast<size_t>(i)]->IsVisible());
        EXPECT_EQ(tracker.successPins[static_cast<size_t>(i)]->IconState(), GuildEntryMapMinigameDigTrackerPin::ICON_STATE::EMPTY);
    }
    // Two more successes than there are pins: the count stops at 3, and the extra calls must not
    // reach past the end of the list.
    for (int i = 0; i < 5; ++i) tracker.OnSuccess();
    EXPECT_EQ(tracker.SuccessCount(), 3) << "more successes than pins keep the last one full";
    EXPECT_EQ(tracker.successPins[2]->IconState(), GuildEntryMapMinigameDigTrackerPin::ICON_STATE::FULL);
    // Successes and failures fill separate rows, so five successes leave the first fail pin empty.
    EXPECT_EQ(tracker.failPins[0]->IconState(), GuildEntryMapMinigameDigTrackerPin::ICON_STATE::EMPTY);
    tracker.OnFail();
    EXPECT_EQ(tracker.failPins[0]->IconState(), GuildEntryMapMinigameDigTrackerPin::ICON_STATE::FULL);

    // Disabled, the tracker moves on only by the calls to Step below, so its removal can be
    // counted exactly.
    tracker.SetEnabled(false);   // its removal stepped by hand
    tracker.Remove(false);
    tracker.Remove(true);        // only the first call acts
    EXPECT_TRUE(object.ActiveSelf());
    // One step short of the limit the widget must still not be hiding; the next step has to start
    // it.
    for (int i = 0; i < GuildEntryMapMinigame::kTrackerRemoveSteps - 1; ++i) tracker.Step();
    EXPECT_NE(tracker.widget->State(), MinigameWidget::STATE::HIDE);
    tracker.Step();
    EXPECT_EQ(tracker.widget->State(), MinigameWidget::STATE::HIDE);
}

TEST_F(GuildEntryMapTest, TheSpoutRumblesOutOnlyInTheLeftPartAndOnlyOnce)
{
    MapQuestAt(40);
    struct Case {
        const char* level;
        const char* clip;
    };
    // In the left part the spout first rumbles. In the guild's part it is shown in its running
    // loop at once.
    const Case cases[] = {{"lvl_overworld_left", "rumble"}, {"lvl_overworld_guild", "overworld_water_spout_loop"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Level& here = world.CreateObject(std::string("Level ") + c.level).AddComponent<Level>();
        here.m_LevelName = c.level;
        // The clip depends on the stage's current level, so that has to be changed before the
        // event is invoked.
        stage->SetStageCurrentLevel(&here);
        engine::SceneObject& object = engine::Templates::Instantiate("guild_entry_map_water_spout");
        GuildEntryMapWaterSpout& spout = *object.GetComponent<GuildEntryMapWaterSpout>();
        spout.OnEventInvoked();
        EXPECT_TRUE(spout.HasAppeared());
        EXPECT_EQ(spout.animated->GetCurrentAnimation(), c.clip);
        // The clip is set to another one as a mark. If the second event acted again, it would
        // replace "hidden" with the case's clip.
        spout.animated->PlayAnimation("hidden", true);
        spout.OnEventInvoked();
        EXPECT_EQ(spout.animated->GetCurrentAnimation(), "hidden") << "appears once";
    }
}
// The shipped quest runs in tens with the pixie's fact; a quest list without that fact (an old or
// damaged one) reads it as not set, logged, and the hub still loads and lays its boot once.
TEST_F(GuildEntryMapTest, TheHubLaysOneWaitingBootFromTheShippedQuestAndAMissingFactReadsAsNotSet)
{
    MinigamesInstall::InstallLinks();
    struct Case {
        const char* name;
        const char* quests;   // empty: the shipped list
        bool pixieFound;
        size_t boots;
        const char* logged;
    };
    // The pixie's fact decides whether a boot lies waiting: set, there is none; unset, there is
    // one. The last list has FOUND_MAP as its only fact, so the pixie's reads as unset and an
    // error naming it is logged.
    const Case cases[] = {
        {"shipped quest at the boot stage", "", false, 1, nullptr},
        {"shipped quest, pixie found", "", true, 0, nullptr},
        {"a quest list without the pixie's fact", R"({"version":1,"quests":[{"id": "GUILD_ENTRY_MAP", "stages": [{"number": 10},
            {"number": 20}, {"number": 30}, {"number": 40}], "facts": ["FOUND_MAP"]}]})",
         false, 1, "PLAYER_FOUND_PIXIE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        if (*c.quests) Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(c.quests, "test quests"));
        else Quests::QuestCatalogue::Init();
        Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::GUILD_ENTRY_MAP);
        // The next lines choose a stage by index. With 10 as the first stage, index 1 is number
        // 20, the stage at which the boot lies waiting.
        ASSERT_EQ(quest.GetStages().front().Number(), 10) << "the forager's boot offer is the first stage";
        // The list in the last case holds a single quest, so the guild's own entry quest can be
        // missing there and is moved on only when found.
        if (Quests::Quest* entry = Quests::QuestCatalogue::Find(Quests::QuestId::GUILD_ENTRY)) {
            ASSERT_TRUE(entry->SetStage(10) || entry->SetCurrentStageIndex(1, true)) << "the guild's trials are on";
        }
        ASSERT_TRUE(quest.SetCurrentStageIndex(1, true));
        ASSERT_EQ(quest.GetCurrentStageNumber(), 20);
        if (c.pixieFound) {
            ASSERT_TRUE(quest.SetFact(GuildEntryMapBoot::kFoundPixieFact, true, false, true));
        }
        // The capture starts before the hub is made, so that an error logged while it loads is
        // caught.
        engine::LogCapture log;
        // Declared outside the checked block because it is needed afterwards. It stays null if
        // Create throws, which is why it is tested before the hub is destroyed.
        Overworld* hub = nullptr;
        EXPECT_NO_THROW({
            hub = &Overworld::Create(*stage);
            hub->SetUpOnFirstActive();
        });
        // The whole world is searched, inactive objects included, so a second boot would be
        // counted wherever it was made.
        EXPECT_EQ(world.FindComponents<GuildEntryMapBoot>(true).size(), c.boots) << "one boot waits, however many hear the hub";
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, c.logged)) << "the missing fact is named";
        }
        for (GuildEntryMapBoot* boot : world.FindComponents<GuildEntryMapBoot>(true)) {
            // Finding the pixie sets the fact where the quest has it, and only logs where it has not.
            EXPECT_NO_THROW(boot->OnInteractWithBoot());
            // The steps give the interaction time to play out before the fact is read.
            for (int i = 0; i < 200; ++i) StepFixed();
            if (!c.logged) {
                EXPECT_TRUE(quest.IsFact(GuildEntryMapBoot::kFoundPixieFact, false));
            }
            // A boot left over would be counted in the next case, so each is destroyed here.
            engine::Destroy(&boot->GetObject());
        }
        if (hub) engine::Destroy(&hub->GetObject());
        // The destroyed objects get a step to go while the quests are still loaded; the catalogue
        // is unloaded after that.
        StepFixed();
        Quests::QuestCatalogue::Unload();
    }
}

} // namespace

// The boot goes through the hub both ways: a dug boot spot has the hub throw it where the spot is,
// and a hub loading with the quest at its boot stage (the pixie not yet found) lays it down landed.
TEST_F(GuildEntryMapTest, TheHubThrowsTheBootFromTheSpotAndLaysItLandedOnlyFromTheBootStageOn)
{
    const engine::Vec3 at{40.0f, -180.0f, 0.0f};
    // Called without a hub having been made in this test: the throw needs only the stage's current
    // level, in which the boot is then found.
    ASSERT_TRUE(Overworld::FireGuildEntryMapBoot(at));
    std::vector<GuildEntryMapBoot*> boots = left->GetObject().GetComponentsInChildren<GuildEntryMapBoot>(true);
    ASSERT_EQ(boots.size(), 1u) << "made in the stage's current level";
    EXPECT_EQ(boots[0]->State(), GuildEntryMapBoot::BOOT_STATE::BOUNCING);
    EXPECT_FLOAT_EQ(boots[0]->GetObject().Position().x, at.x);
    // Removed so that the cases below start with no boot in the level, as they count what each hub
    // lays down.
    engine::Destroy(&boots[0]->GetObject());
    StepFixed();

    // Stage 10 is too early for the boot. From 20 on it lies there until the pixie is found, so it
    // is still there at 40, past its own stage, but missing at 20 once the fact is set.
    const struct {
        int stage;
        bool pixieFound;
        bool landed;
    } cases[] = {{10, false, false}, {20, false, true}, {20, true, false}, {40, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << (c.pixieFound ? ", pixie found" : ""));
        // Saves and quests are made anew for each case, so neither the stage nor the fact carries
        // over from the one before.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(
            R"({"version":1,"quests":[{"id": "GUILD_ENTRY_MAP", "stages": [{"number": 0}, {"number": 10}, {"number": 20},
                {"number": 30}, {"number": 40}], "facts": ["PLAYER_FOUND_PIXIE"]}]})",
            "test quests"));
        Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::GUILD_ENTRY_MAP);
        ASSERT_TRUE(quest.Start());
        ASSERT_TRUE(quest.SetStage(c.stage));
        // The fact is set before the hub is created, because the hub decides about the boot while
        // it is being set up.
        if (c.pixieFound) quest.SetFact(GuildEntryMapBoot::kFoundPixieFact, true);
        Overworld& hub = Overworld::Create(*stage);
        hub.SetUpOnFirstActive();
        boots = left->GetObject().GetComponentsInChildren<GuildEntryMapBoot>(true);
        ASSERT_EQ(boots.size(), c.landed ? 1u : 0u);
        if (c.landed) {
            // A boot laid down by the hub is at rest from the start and has its resting object
            // shown, with no flight before it.
            EXPECT_EQ(boots[0]->State(), GuildEntryMapBoot::BOOT_STATE::LANDED);
            EXPECT_TRUE(boots[0]->landedBoot->ActiveSelf());
            engine::Destroy(&boots[0]->GetObject());
        }
        engine::Destroy(&hub.GetObject());
        // As in the cases' first setup, order matters: hub and boot go first, a step passes, and
        // only then are the quests unloaded.
        StepFixed();
        Quests::QuestCatalogue::Unload();
    }
}
