/*
 * Checks how a stage ends and how a run starts over: a trigger in a decision room detects the
 * hero, counts steps and hands over to a tunnel or a fade, and the stage controller records where
 * to go next. The tests build rooms, passages and triggers in a test world, then drive them by
 * direct calls or by running frames. Effects outside that world are observed through hooks that
 * count or log their calls. Stage, theme, health and the hand-over record are static and outlive a
 * test, so the fixture puts them back in a fixed order.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "ShippedChunkCells.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "levelgen/ChunkFormat.hpp"
#include "levelgen/LevelImporter.hpp"
#include "save/DigResults.hpp"
#include "stage/objects/EndOfStageTrigger.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "stage/session/SessionServices.hpp"

using Session = GameSessionController;

namespace {

// Gives each test a stage controller with its level generator, and helpers that place passages and
// triggers the way a level import does: instantiate, position, then apply the init data.
class StageEndTest : public SessionTest {
protected:
    StageEndTest()
    {
        StageFlowLinks::Reset();
        // Both templates have to be registered before the helpers below can instantiate them by
        // name.
        VeravaPassage::RegisterTemplate();
        EndOfStageTrigger::RegisterTemplate();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        // No generator is added here: the lookup relies on one being on the object once the stage
        // controller has been added.
        generator = stage->GetObject().GetComponent<LevelGenerator>();
    }
    ~StageEndTest() override
    {
        // The hooks go first. Tests install lambdas that capture their own locals by reference,
        // those locals are gone by now, and the run reset on the next line calls several of these
        // hooks.
        StageFlowLinks::Reset();
        StageController::ResetGameFromStart(false, false, true, false, false);
        // Cleared after the run reset, not before, because that reset writes a hand-over record of
        // its own.
        Session::NextStageInfo.reset();
        Session::GameReset = true;
    }

    // A decision room 32 x 22 tiles at the origin with a passage at each of two x positions.
    Level& DecisionRoom(const std::vector<float>& passageXs)
    {
        Level& room = MakeLevel({0.0f, 0.0f}, "Level decision");
        // A tile is 16 units, so 32 tiles make the room 512 wide with its middle at x 256, and 22
        // tiles make it 352 high.
        room.m_Width = 32;
        room.m_Height = 22;
        room.m_SpecialType = SpecialRoomType::DECISION_ROOM;
        for (float x : passageXs) {
            engine::SceneObject& object = engine::Templates::Instantiate(std::string(VeravaPassage::kTemplateName));
            object.SetPosition(engine::Vec3{x, -200.0f, 0.0f});
            object.GetComponent<ObjectImporter>()->ApplyInitData({"Verava_passage", &room, 0, 0, 0, false});
        }
        return room;
    }

    // Places a trigger and imports it. The position must be set before the init data is applied,
    // because the import picks the passage by the trigger's x and then moves the trigger down. A
    // null room is allowed for tests that look only at contacts and the step count.
    EndOfStageTrigger& Trigger(Level* room, float x = 100.0f)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(EndOfStageTrigger::kTemplateName));
        object.SetPosition(engine::Vec3{x, -300.0f, 0.0f});
        object.GetComponent<ObjectImporter>()->ApplyInitData({"End_of_stage_trigger", room, 0, 0, 0, false});
        return *object.GetComponent<EndOfStageTrigger>();
    }

    // The defaults describe a plain open well. The name "NONE" counts as no name, so such a well
    // gets no sign unless its type calls for one.
    static WellParametersPtr Well(ThemeId theme, int stageNumber, std::string name = "NONE",
                                  WellType type = WellType::NORMAL, bool blocked = false)
    {
        auto well = std::make_shared<WellParameters>();
        well->theme = theme;
        well->stage = stageNumber;
        well->name = std::move(name);
        well->wellType = type;
        well->pathIsBlocked = blocked;
        return well;
    }

    StageController* stage = nullptr;
    LevelGenerator* generator = nullptr;
};

TEST_F(StageEndTest, APassageShowsItsWellOrItsBlockade)
{
    struct Case {
        const char* what;
        WellParametersPtr well;
        bool open;
        bool sign;
    };
    const Case cases[] = {
        {"a plain well: shield and plate, no sign", Well(ThemeId::WATER, 2), true, false},
        {"a named well has its sign", Well(ThemeId::HIVE, 2, "LAVA_WELL"), true, true},
        {"a relic well has its sign", Well(ThemeId::MUSHROOM, 3, "NONE", WellType::RELICS), true, true},
        {"a bonus well has its sign", Well(ThemeId::MUSHROOM, 3, "NONE", WellType::BONUS), true, true},
        {"a blocked path: broken pedestal and blocked rubble", Well(ThemeId::WATER, 2, "LAVA_WELL", WellType::NORMAL, true), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both slots hold the same well, so the outcome does not depend on the index the passage
        // gets.
        generator->m_VeravaRoomWellParameters = {c.well, c.well};
        Level& room = DecisionRoom({100.0f});
        VeravaPassage& passage = *VeravaPassage::PassagesOf(room).front();
        // Starting with the sign on means the plain well passes only if SetSprite switches it off.
        passage.m_PathInfoSign->SetActive(true);   // as the room placed it
        passage.SetSprite();
        EXPECT_EQ(passage.m_IsOpen, c.open);
        EXPECT_EQ(passage.m_Verava->ActiveSelf(), c.open);
        EXPECT_EQ(passage.m_PlateObject->ActiveSelf(), c.open);
        EXPECT_EQ(passage.m_Rubbles_open->ActiveSelf(), c.open);
        EXPECT_EQ(passage.m_Rubbles_blocked->ActiveSelf(), !c.open);
        EXPECT_EQ(passage.m_PathInfoSign->ActiveSelf(), c.sign);
        EXPECT_EQ(passage.CanLengthBeModified, c.open);
        if (c.open) {
            EXPECT_EQ(passage.m_BrokenPedestalIndex, -1);
        } else {
            // Only the range is checked for a blocked path: any of the three broken pedestals will
            // do, while an open one keeps -1.
            EXPECT_GE(passage.m_BrokenPedestalIndex, 0);
            EXPECT_LT(passage.m_BrokenPedestalIndex, 3);
        }
        engine::Destroy(&room.GetObject());
        // The passages are objects of their own and are destroyed besides the room. The frame that
        // follows lets the world settle before the next case builds its room.
        for (VeravaPassage* p : VeravaPassage::PassagesOf(room)) engine::Destroy(&p->GetObject());
        RunFrame(0.02);
    }
}

// PickEntry clamps an index into a list and reports when it had to. Index 5 in a list of 3 gives
// 2, the last entry, and index -1 in a list of 2 gives 0, both with an error that names the list.
// An empty list gives -1 without an error, so a caller has to handle -1 itself.
TEST_F(StageEndTest, ArtListsTooShortUseTheirLastEntry)
{
    struct Case {
        size_t count;
        int index;
        int expect;
        bool logged;
    };
    const Case cases[] = {{3, 1, 1, false}, {3, 5, 2, true}, {1, 2, 0, true}, {0, 0, -1, false}, {2, -1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, index " << c.index);
        // A new capture for each case keeps an earlier case's error from satisfying this one.
        engine::LogCapture log;
        EXPECT_EQ(VeravaPassage::PickEntry(c.count, c.index, "the plate list"), c.expect);
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "the plate list"), c.logged);
    }
}

TEST_F(StageEndTest, TheTriggerTakesThePassageOnItsSideAndSitsAtTheWellBottom)
{
    // The order matters: a passage takes the well at its own index, so the left one leads to WATER
    // and the right one to SMELT_WORKS.
    generator->m_VeravaRoomWellParameters = {Well(ThemeId::WATER, 2), Well(ThemeId::SMELT_WORKS, 2)};
    Level& room = DecisionRoom({100.0f, 400.0f});   // the middle is at 256
    const std::vector<VeravaPassage*> passages = VeravaPassage::PassagesOf(room);
    // An assert, because the lines below index the list.
    ASSERT_EQ(passages.size(), 2u);
    EXPECT_EQ(passages[0]->Index(), 0);
    EXPECT_EQ(passages[1]->Index(), 1);
    EXPECT_EQ(passages[1]->GetWellParameters()->theme, ThemeId::SMELT_WORKS);
    // 120 lies left of the middle at 256 and 380 right of it, so the triggers take passages 0 and
    // 1. No frame is run before the checks, so the choice has to be complete once the init data is
    // applied.
    EndOfStageTrigger& left = Trigger(&room, 120.0f);
    EndOfStageTrigger& right = Trigger(&room, 380.0f);
    EXPECT_EQ(left.m_VeravaPassage, passages[0]);
    EXPECT_EQ(right.m_VeravaPassage, passages[1]);
    // Y grows upwards and the room hangs down from its origin, so its lower edge is at -22 * 16 =
    // -352. The trigger sits above or below that edge by the view-dependent offset less 4 units.
    const float bottom = -22.0f * 16.0f + StageController::CalculateVeravaRoomDecalDown(StageLinks::View()) - 4.0f;
    EXPECT_FLOAT_EQ(left.GetObject().Position().y, bottom);
    EXPECT_FLOAT_EQ(left.GetObject().Position().x, 120.0f);

    // With one passage the trigger keeps none and stays put (the vault, the hub).
    Level& single = DecisionRoom({100.0f});
    EndOfStageTrigger& lone = Trigger(&single, 120.0f);
    EXPECT_EQ(lone.m_VeravaPassage, nullptr);
    // -300 is the height the helper placed it at.
    EXPECT_FLOAT_EQ(lone.GetObject().Position().y, -300.0f);
}

// Every shipped decision room: the trigger, once moved to the room's lower margin, lies inside the
// open well under its passage, so a hero dropping down the well meets it.
TEST_F(StageEndTest, ShippedDecisionRoomsPutEachTriggerInsideItsWell)
{
    // The trigger's distance above the room's lower edge. Its depth from the top is h * 16 -
    // margin, and dividing by 16 and truncating gives the tile row. With h = 22 and a margin of
    // 20, for example, 332 / 16 = 20.75 gives row 20.
    const float margin = StageController::CalculateVeravaRoomDecalDown(StageLinks::View()) - 4.0f;
    for (const char* name : {"lvl_end_of_stage", "lvl_end_of_stage_blocked", "lvl_end_of_stage_blocked_blueprint",
                             "lvl_end_of_stage_locked", "lvl_end_of_stage_relics"}) {
        SCOPED_TRACE(name);
        const std::optional<ShippedChunkCells> chunk = ReadShippedChunk(name);
        ASSERT_TRUE(chunk.has_value());
        const int h = chunk->h;
        auto open = [&](int x, int y) { return !chunk->Solid(x, y); };
        // The trigger's centre row, counted from the top in editor tiles.
        const int row = static_cast<int>((static_cast<float>(h) * 16.0f - margin) / 16.0f);
        int triggers = 0;
        for (const auto& [at, names] : chunk->cells) {
            // A cell can list several names, so the trigger is looked for as a part of the text.
            if (names.find("g:End_of_stage_trigger") == std::string::npos) continue;
            ++triggers;
            const int x = at.first;
            EXPECT_TRUE(open(x, row)) << "trigger column " << x << " is closed at row " << row;
            // A narrow shaft there, not the open hall: walls close by on both sides.
            auto wallWithin = [&](int step) {
                // Looks at up to three tiles to one side, so a shaft passes only if it has a wall
                // that near on both sides.
                for (int d = 1; d <= 3; ++d) {
                    if (!open(x + step * d, row)) return true;
                }
                return false;
            };
            EXPECT_TRUE(wallWithin(-1) && wallWithin(1)) << "column " << x << " row " << row << " is not in a well";
            // The bottom row has to be solid under the trigger, so that the shaft ends inside the
            // room.
            EXPECT_FALSE(open(x, h - 1)) << "the well falls out of the room in column " << x;
        }
        // Also guards against a misspelt object name: with no trigger found, none of the checks
        // above would run.
        EXPECT_EQ(triggers, 2);
    }
}

// The tag identifies the hero: an untagged object merely named "Player" is refused. The bop attack
// has no tag of its own and is accepted by name.
TEST_F(StageEndTest, TheTriggerAcceptsTheHeroItsBopAndTheCofferOnce)
{
    struct Case {
        const char* name;
        const char* tag;
        bool accepted;
    };
    const Case cases[] = {
        {"hero", "Player", true}, {"bop attack", "Untagged", true}, {"coffer relic", "coffer", true},
        {"enemy", "Untagged", false}, {"Player", "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new trigger for each case, since an accepted contact leaves its timer at 1 and further
        // contacts are then ignored.
        EndOfStageTrigger& trigger = Trigger(nullptr);
        engine::SceneObject& other = world.CreateObject(c.name);
        other.SetTag(c.tag);
        engine::BoxCollider& collider = other.AddComponent<engine::BoxCollider>();
        trigger.OnTriggerEnter(collider);
        // No frame runs in between, so 1 is the start of the count and 0 means the contact was
        // refused.
        EXPECT_EQ(trigger.m_DeactivaterPlayerTimer, c.accepted ? 1 : 0);
    }
    // A second contact while counting is ignored; the entry clears the decision room's leftovers once.
    int resets = 0;
    int tunnelEntries = 0;
    StageFlowLinks::LevelHooks().resetHeroForTransition = [&] { ++resets; };
    // The event belongs to the class and outlives this test. The scoped handler unsubscribes at
    // the end of the test, before the counter it refers to is gone.
    engine::ScopedEventHandler<DestroyMeEvents::DESTROY_EVENT_TYPE> onDestroy(
        StageController::OnDestroyElementEvent, [&](DestroyMeEvents::DESTROY_EVENT_TYPE type) {
            if (type == DestroyMeEvents::DESTROY_EVENT_TYPE::ENTERING_TUNNEL) ++tunnelEntries;
        });
    EndOfStageTrigger& trigger = Trigger(nullptr);
    // Called directly, past the collider filter, so that only the guard against a second entry is
    // tested.
    trigger.ProcessTriggerEnter();
    trigger.ProcessTriggerEnter();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(tunnelEntries, 1);
}

// The hero's body takes the well; his swing's boxes (triggers on his body that reach below his feet,
// through a floor that holds) do not, whatever his own tag says.
TEST_F(StageEndTest, OnlyTheHerosBodyTakesTheWellNotHisSwing)
{
    engine::SceneObject& heroObject = world.CreateObject("Player(Clone)");
    heroObject.SetTag("Player");
    // Colliders on child objects attach to this body, which ties an untagged part to the hero.
    heroObject.AddComponent<engine::Rigidbody>();
    Session::player1 = &heroObject;
    struct Case {
        const char* name;
        bool trigger;
        bool accepted;
    };
    // The body counts because its collider is solid, while the swing is a trigger collider on the
    // same body and is refused. The bop attack is a trigger too, but its name lets it through.
    const Case cases[] = {{"body", false, true}, {"vazovi down attack", true, false}, {"bop attack", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& part = heroObject.CreateChild(c.name);
        engine::BoxCollider& collider = part.AddComponent<engine::BoxCollider>();
        collider.SetTrigger(c.trigger);
        // Without this the swing could be refused merely for not belonging to the hero, and the
        // case would prove nothing.
        ASSERT_EQ(collider.AttachedRigidbody(), heroObject.GetComponent<engine::Rigidbody>());
        EndOfStageTrigger& trigger = Trigger(nullptr);
        trigger.OnTriggerEnter(collider);
        EXPECT_EQ(trigger.m_DeactivaterPlayerTimer, c.accepted ? 1 : 0);
    }
    // The hero object belongs to this test's world, so the static pointer must not keep it.
    Session::player1 = nullptr;
}

// The trigger's timer advances by one per step, and the way out depends on the stage, editor mode
// and the hand-over record. The tunnel starts at step 2 in a run or at step 8 in the hub. Where no
// tunnel is possible, the fade comes at step 15.
TEST_F(StageEndTest, TheHandOverComesAtItsStep)
{
    struct Case {
        const char* what;
        int stageNumber;
        bool tunnelRecord;
        bool editor;
        int tunnelAt;   // 0: never
        int fadeAt;     // the next stage is set up (no transition in the test world)
    };
    const Case cases[] = {
        {"a run stage starts the tunnel on step 2", 1, true, false, 2, 0},
        {"the hub waits until step 8", 0, true, false, 8, 0},
        {"editor mode fades on step 15", 1, true, true, 0, 15},
        {"no tunnel in the record fades on step 15", 1, false, false, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Stage = c.stageNumber;
        Session::EditorMode = c.editor;
        Session::NextStageInfo = Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, c.stageNumber, c.tunnelRecord, false, false};
        // A fade in the case before has already ended the stage, and a stage that has ended
        // ignores further requests.
        stage->movingToNextStage = false;
        int tunnelStep = 0;
        int hudStep = 0;
        // The hooks are installed before the trigger exists, so they read it through this pointer,
        // which is filled in before the count starts.
        EndOfStageTrigger* watched = nullptr;
        StageFlowLinks::LevelHooks().startTunnel = [&](VeravaPassage*) {
            tunnelStep = watched->m_DeactivaterPlayerTimer;
            // True reports that the tunnel has taken over. In those cases no fade may follow,
            // which is why their fadeAt is 0.
            return true;
        };
        StageFlowLinks::LevelHooks().slideHudOut = [&] { hudStep = watched->m_DeactivaterPlayerTimer; };
        generator->m_VeravaRoomWellParameters = {Well(ThemeId::WATER, 2), Well(ThemeId::HIVE, 2)};
        Level& room = DecisionRoom({100.0f, 400.0f});
        EndOfStageTrigger& trigger = Trigger(&room, 120.0f);
        watched = &trigger;
        trigger.ProcessTriggerEnter();
        int fadeStep = 0;
        // Sixty steps go well past step 15, so a fade that should never come would have time to
        // show.
        for (int step = 0; step < 60; ++step) {
            RunFrame(0.02);
            // Keeps only the first step at which the fade is seen, as the flag may stay set
            // afterwards.
            if (!fadeStep && trigger.m_StartedFade) fadeStep = trigger.m_DeactivaterPlayerTimer;
        }
        EXPECT_EQ(tunnelStep, c.tunnelAt);
        // The HUD slides out only on the way into a tunnel, at a step of its own.
        EXPECT_EQ(hudStep, c.tunnelAt ? EndOfStageTrigger::kHudStep : 0);
        EXPECT_EQ(fadeStep, c.fadeAt);
        // The trigger at x 120 belongs to passage 0. Comparing the shared pointers shows that the
        // very same well object is handed on, not a copy.
        EXPECT_EQ(LevelGenerator::NextWellParameters, generator->m_VeravaRoomWellParameters[0]);
        Session::EditorMode = false;
        // The old trigger must not go on counting while the next case runs.
        engine::Destroy(&trigger.GetObject());
        RunFrame(0.02);
    }
}

TEST_F(StageEndTest, MoveToNextStageWritesTheHandOverRecordOnce)
{
    struct Case {
        const char* what;
        int from;
        ThemeId theme;
        int to;
        Session::NEXT_STAGE_INFO expect;
    };
    // In the expected records the third field is true whenever the target is a stage of a run and
    // false for the hub. The last field is true only when leaving the hub, as in 0 to 1.
    const Case cases[] = {
        {"hub to stage 1", 0, ThemeId::MUSHROOM, 1, {ThemeId::MUSHROOM, 1, true, false, true}},
        {"stage 1 to stage 2", 1, ThemeId::MUSHROOM, 2, {ThemeId::MUSHROOM, 2, true, false, false}},
        {"a run back to the hub", 2, ThemeId::MUSHROOM, 0, {ThemeId::MUSHROOM, 0, false, false, false}},
        {"into the next theme", 3, ThemeId::WATER, 1, {ThemeId::WATER, 1, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Stage = c.from;
        // The last case moves to WATER, so the starting theme is set anew each time, as are the
        // stage and the guard below.
        StageController::Theme = ThemeId::MUSHROOM;
        stage->movingToNextStage = false;
        stage->MoveToNextStage(c.theme, c.to, false, false, false);
        ASSERT_TRUE(Session::NextStageInfo.has_value());
        EXPECT_EQ(*Session::NextStageInfo, c.expect);
        EXPECT_EQ(StageController::Stage, c.to);
        EXPECT_EQ(StageController::Theme, c.theme);
        // A stage ends once.
        stage->MoveToNextStage(ThemeId::HIVE, 3, true, false, false);
        // The second call asked for another theme, another stage and another flag, so a change in
        // any of them would show here.
        EXPECT_EQ(*Session::NextStageInfo, c.expect);
        EXPECT_EQ(StageController::Stage, c.to);
    }
}

TEST_F(StageEndTest, TheRunResetGoesBackToTheHubWithFullHealthAndNoGold)
{
    // Every value starts away from what the reset should leave, so no check can pass by chance.
    StageController::Stage = 3;
    StageController::Theme = ThemeId::WATER;
    StageController::GoldInRun = 420;
    StageController::health = 3;
    StageController::DEBUG_BOSS = true;
    StageController::ResetGameFromStart(false, true, true, true, false);
    EXPECT_EQ(StageController::Stage, 0);
    EXPECT_EQ(StageController::Theme, ThemeId::MUSHROOM);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_EQ(StageController::health, 8);
    EXPECT_FALSE(StageController::DEBUG_BOSS);
    EXPECT_TRUE(Session::GameReset);
    ASSERT_TRUE(Session::NextStageInfo.has_value());
    EXPECT_EQ(*Session::NextStageInfo, (Session::NEXT_STAGE_INFO{ThemeId::MUSHROOM, 0, false, false, false}));
}

// The run's items leave the inventory with the run reset itself, before any scene change.
TEST_F(StageEndTest, TheRunResetEmptiesTheInventoryOfTheRunAtOnce)
{
    struct CountingInventory : ISessionInventory {
        int resets = 0;
        void ResetForNewRun() override { ++resets; }
    } inventory;
    SessionServices::SetInventory(&inventory);
    StageController::Stage = 2;
    StageController::ResetGameFromStart(false, false, true, false, false);
    // Checked without running a frame: the inventory has to be emptied within the call.
    EXPECT_EQ(inventory.resets, 1);
    // The inventory is a local object and the fixture's destructor resets the run once more, so
    // the pointer has to be withdrawn first.
    SessionServices::SetInventory(nullptr);
}

// The run reset empties the world maps' completed worlds, except when the pre-credits cutscene will
// show them, and redraws the pause menu's map either way.
TEST_F(StageEndTest, TheRunResetEmptiesTheWorldMapsUnlessThePreCreditsCutsceneFollows)
{
    struct Story : ISessionStory {
        bool preCredits = false;
        bool WillPlayPreCreditsCutscene() const override { return preCredits; }
    } story;
    SessionServices::SetStory(&story);
    std::vector<bool> resets;
    StageFlowLinks::LevelHooks().resetWorldMaps = [&](bool empty) { resets.push_back(empty); };
    for (const bool preCredits : {false, true}) {
        story.preCredits = preCredits;
        StageController::ResetGameFromStart(false, false, false, false, false);
    }
    // The hook's argument means "empty the maps", so it is the opposite of the story's answer, and
    // the hook is called in both cases.
    EXPECT_EQ(resets, (std::vector<bool>{true, false}));
    // Withdrawn for the same reason as any local service: the fixture's final run reset would
    // still ask it.
    SessionServices::SetStory(nullptr);
}

TEST_F(StageEndTest, TheRunResetLetsTheNextRunForceItsTinySideExitAgain)
{
    // A static flag, so without the reset it would carry over from one run to the next.
    LevelGenerator::HasSpawnedRandomTinyExit = true;
    StageController::ResetGameFromStart(false, false, true, false, false);
    EXPECT_FALSE(LevelGenerator::HasSpawnedRandomTinyExit);
}

TEST_F(StageEndTest, TheDeveloperRunResetStartsABossRoomTestOnTheLastStage)
{
    struct Case {
        ThemeId theme;
        int roomType;
        int stage;
    };
    // Room type 2 asks for the boss room and moves the start from stage 1 to stage 3 in WATER.
    // CHRYSTAL_CORE begins on stage 1 even then.
    const Case cases[] = {{ThemeId::WATER, 2, 3}, {ThemeId::WATER, 0, 1}, {ThemeId::CHRYSTAL_CORE, 2, 1}};
    // Kept and put back at the end, because the fixture's final reset would otherwise run as a
    // developer start too.
    const bool editor = Session::EditorMode;
    const int startTheme = Session::DEBUG_START_THEME;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.theme) * 10 + c.roomType);
        Session::EditorMode = true;
        Session::DEBUG_START_THEME = static_cast<int>(c.theme);
        SaveManager::SetInt("editor room type", c.roomType);
        StageController::ResetGameFromStart(false, false, true, false, false);
        EXPECT_EQ(StageController::Theme, c.theme);
        EXPECT_EQ(StageController::Stage, c.stage);
    }
    SaveManager::DeleteKey("editor room type");
    Session::EditorMode = editor;
    Session::DEBUG_START_THEME = startTheme;
}

TEST_F(StageEndTest, AStageEndResetsTheHealthBarAndReleasesTheStageInputLocksOnce)
{
    std::vector<std::string> calls;
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    hooks.resetHealthBarForNextStage = [&] { calls.push_back("health bar"); };
    hooks.releaseStageInputLocks = [&] { calls.push_back("stage locks"); };
    StageController::Stage = 1;
    stage->MoveToNextStage(ThemeId::MUSHROOM, 2, false, false, false);
    stage->MoveToNextStage(ThemeId::MUSHROOM, 3, false, false, false);   // a stage ends once
    // Comparing the whole list checks the order as well as the count: the health bar comes before
    // the input locks.
    EXPECT_EQ(calls, (std::vector<std::string>{"health bar", "stage locks"}));
}

TEST_F(StageEndTest, AStageEndAndARunResetPutTheArenaOwlAway)
{
    int resets = 0;
    StageFlowLinks::LevelHooks().resetFlappingOwl = [&] { ++resets; };
    StageController::Stage = 1;
    stage->MoveToNextStage(ThemeId::MUSHROOM, 2, false, false, false);
    stage->MoveToNextStage(ThemeId::MUSHROOM, 3, false, false, false);   // a stage ends once
    EXPECT_EQ(resets, 1);
    StageController::ResetGameFromStart(false, false, true, false, false);
    // The guard that lets a stage end once does not hold back a run reset, which puts the owl away
    // again.
    EXPECT_EQ(resets, 2);
}

// The order inside the reset matters. The bar's hook must still see the old health of 3, and the
// full health of 8 must be written after it, or the hook's 5 would remain.
TEST_F(StageEndTest, TheRunResetPutsTheHealthPerPipBackAndStoresTheStatisticsWhenAsked)
{
    SaveManager::Initialize();
    DigResults& stats = world.CreateObject("Stats Timer").AddComponent<DigResults>();
    stats.OnDirtDug(7);
    for (const bool saveDigResults : {false, true}) {
        SCOPED_TRACE(saveDigResults ? "saving the statistics" : "not saving them");
        // Deleted for each case, so a key found afterwards was written by this reset.
        SaveManager::DeleteKey(DigResults::kDirtDugKey);
        int healthAtBarReset = -1;
        StageFlowLinks::LevelHooks().resetHealthPerPip = [&] {
            healthAtBarReset = StageController::health;
            StageController::health = 5;   // the bar re-reads the health at its own scale
        };
        StageController::health = 3;
        StageController::ResetGameFromStart(false, saveDigResults, true, false, false);
        EXPECT_EQ(healthAtBarReset, 3);
        EXPECT_EQ(StageController::health, 8);   // set after the bar's reset
        EXPECT_EQ(SaveManager::HasKey(DigResults::kDirtDugKey), saveDigResults);
        // The 7 was counted before the loop, so the first reset, which does not save, has to leave
        // the running count alone.
        if (saveDigResults) { EXPECT_EQ(SaveManager::GetInt(DigResults::kDirtDugKey), 7); }
    }
}

TEST_F(StageEndTest, ACarriedHeroArrivesAtTheTunnelBottomOrTheTopMiddle)
{
    Level& level = MakeLevel({100.0f, -50.0f});
    level.m_Width = 32;
    level.m_Height = 22;
    // Without a tunnel the hero arrives at the middle of the top edge: half of 32 * 16 is 256 to
    // the right of the level's origin, and two tiles, 32 units, below it.
    EXPECT_FLOAT_EQ(StageController::ArrivalPoint(level).x, 100.0f + 256.0f);
    EXPECT_FLOAT_EQ(StageController::ArrivalPoint(level).y, -50.0f - 32.0f);
    level.m_HasTunnelBottom = true;
    level.m_TunnelBottomPosition = engine::Vec3{340.0f, -146.0f, 0.0f};
    // The tunnel bottom is already a world position. The level's own offset of 100 is not added,
    // so x is 340 and not 440.
    EXPECT_FLOAT_EQ(StageController::ArrivalPoint(level).x, 340.0f);
    EXPECT_FLOAT_EQ(StageController::ArrivalPoint(level).y, -146.0f);
}

} // namespace
