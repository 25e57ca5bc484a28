// Hub character markers: presence and removal, duplicates elsewhere in the hub, dialogues and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCLocation.hpp"
#include "hub/characters/NPCLocationGroup.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "hub/characters/NPCUtilities.hpp"
#include "save/SaveManager.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "stage/session/SessionServices.hpp"
#include "story/quests/Quest.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// Exercises hub markers, which create, keep or remove a character when hub events are raised. The
// fixture builds three named rooms and a story stub, and a test configures an inactive marker,
// activates it and then raises the populated event. Conditions are switched through save values,
// while the campfire and guild are stood in for by replaceable hooks that record their calls. Save
// data, hooks, the story pointer and the templates are reached through static calls, so the
// fixture sets them up for each test and detaches the hooks and story afterwards.
CharacterDialogue MarkerLines(const std::string& name)
{
    CharacterDialogue d(name);
    // The name is repeated in the spoken text, so MINER_MAIN says "MINER_MAIN speaks."
    d.m_Lines.push_back(CharacterDialogue::LINE(name + " speaks.", ID::MINER_SMILEY, false, CharacterDialogue::NAV_INFO::OK, true));
    return d;
}

// Met while "has unlocked ravada vuzazi" is 1 in the save: a switch the tests can flip.
Quests::QuestCondition MarkerUnlockedCondition()
{
    Quests::QuestCondition c;
    c.unlockedRavadaVuzazi = true;
    return c;
}
// Writes 0 rather than deleting the key, so a test can turn the condition off again after it has
// held.
void SetMarkerUnlocked(bool on) { SaveManager::SetInt(Quests::QuestCondition::kRavadaVuzaziUnlockedKey, on ? 1 : 0); }

// Lets a test decide whether the pre-credits cutscene is pending; by default it is not.
struct PreCreditsStory : ISessionStory {
    bool preCredits = false;
    bool WillPlayPreCreditsCutscene() const override { return preCredits; }
};

class NPCMarkerTest : public SessionTest {
protected:
    NPCMarkerTest()
    {
        SaveManager::Initialize();
        // Stage 0 is the hub, where these markers work.
        StageController::Stage = 0;
        // Builds the character the markers ask for by MINER_SMILEY. It has no info bubble, so the
        // test that needs one registers its own template.
        engine::Templates::Register("Miner_Smiley", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<NPC>().SetID(ID::MINER_SMILEY);
        });
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        pit = &MakeRoom("lvl_overworld_pit", {0.0f, 0.0f});
        left = &MakeRoom("lvl_overworld_left", {-1040.0f, 0.0f});
        guild = &MakeRoom("lvl_overworld_guild", {860.0f, -350.0f});
        stage->levels = {pit, left, guild};
        // The hooks are shared between tests, so each one starts with none set.
        NPCMarker::Places() = {};
        SessionServices::SetStory(&story);
    }
    // The hooks may capture a test's local variables and the story is a member of this fixture, so
    // neither may stay registered once the test ends. Doing it here also covers a test that stops
    // early at a failed assertion.
    ~NPCMarkerTest() override
    {
        NPCMarker::Places() = {};
        SessionServices::SetStory(nullptr);
    }

    // Gives the room the overworld name and a size of 60 by 20, which MakeLevel is not told about
    // beyond the name and position.
    Level& MakeRoom(const std::string& name, engine::Vec2 at)
    {
        Level& level = MakeLevel(at, name);
        level.m_LevelName = name;
        level.m_Width = 60;
        level.m_Height = 20;
        return level;
    }

    // A marker with its location on its own object, not yet active.
    NPCMarker& MakeMarker(engine::Vec3 at, bool withLocation = true)
    {
        engine::SceneObject& o = world.CreateObject("marker");
        o.SetPosition(at);
        if (withLocation) o.AddComponent<NPCLocation>();
        // Switched off before the marker is added, so it does not start working until the test has
        // filled in its fields and activated the object.
        o.SetActive(false);
        NPCMarker& marker = o.AddComponent<NPCMarker>();
        marker.npcTemplate = ID::MINER_SMILEY;
        return marker;
    }

    // Makes a second copy of the markers' character without any marker, for the duplicate handling
    // to find. The id is set before Init places it in the room.
    NPC& PlaceMiner(Level& level, engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("other miner");
        o.SetPosition(at);
        NPC& npc = o.AddComponent<NPC>();
        npc.SetID(ID::MINER_SMILEY);
        npc.Init(&level);
        return npc;
    }

    // Raises the event that markers listen to; calling it again stands for a later refresh of the
    // hub.
    static void Populate() { SubcribesToOverworldAndQuestEvents::OverworldPopulated().Invoke(); }

    PreCreditsStory story;
    // These point at objects created in the world and do not own them.
    StageController* stage = nullptr;
    Level* pit = nullptr;
    Level* left = nullptr;
    Level* guild = nullptr;
};

TEST_F(NPCMarkerTest, CreatesOnceAtItsLocationAndOnlyTheRemoveConditionsTakeItAway)
{
    NPCMarker& marker = MakeMarker({-1000.0f, -200.0f, 0.0f});
    // Added to the location's position: (-1000, -200) plus (8, -4) puts the character at (-992,
    // -204).
    marker.locationOffset = {8.0f, -4.0f};
    marker.conditions = {MarkerUnlockedCondition()};
    // Met once the save holds 1 under the boss name followed by _DEFEATED, which the test writes
    // near its end.
    Quests::QuestCondition gone;
    gone.bossesDefeated = {"ZORID_OZAVUV"};
    marker.removeConditions = std::vector<Quests::QuestCondition>{gone};
    marker.GetObject().SetActive(true);

    Populate();
    EXPECT_EQ(marker.Instance(), nullptr);   // its conditions do not hold yet
    SetMarkerUnlocked(true);
    Populate();
    NPC* miner = marker.Instance();
    ASSERT_NE(miner, nullptr);
    EXPECT_EQ(miner->CurrentLevel(), left);
    EXPECT_EQ(miner->GetObject().Position().x, -992.0f);
    EXPECT_EQ(miner->GetObject().Position().y, -204.0f);

    // Reused, and kept even when its conditions stop holding.
    SetMarkerUnlocked(false);
    Populate();
    EXPECT_EQ(marker.Instance(), miner);
    // The second populate must not have added another copy to the room.
    EXPECT_EQ(left->m_NPCsInLevel.size(), 1u);

    SaveManager::SetInt("ZORID_OZAVUV_DEFEATED", 1);
    Populate();
    EXPECT_EQ(marker.Instance(), nullptr);
    // Removal has to clear the room's own list as well as the marker's reference.
    EXPECT_TRUE(left->m_NPCsInLevel.empty());
}

TEST_F(NPCMarkerTest, WithoutALocationItLogsAndMakesNothing)
{
    NPCMarker& marker = MakeMarker({-1000.0f, -200.0f, 0.0f}, false);
    marker.GetObject().SetActive(true);
    // Capturing starts before the event, since the error is logged while the marker handles it.
    engine::LogCapture log;
    Populate();
    EXPECT_EQ(marker.Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "No location specified or attached to marker for npc: MINER_SMILEY."));
    EXPECT_TRUE(left->m_NPCsInLevel.empty());

    // A location elsewhere is used instead of the object's own.
    NPCLocation& elsewhere = world.CreateObject("elsewhere").AddComponent<NPCLocation>();
    elsewhere.GetObject().SetPosition({-900.0f, -100.0f, 0.0f});
    // Assigned while the marker is already active; the next populate must pick it up and use x =
    // -900 instead of the marker's -1000.
    marker.location = engine::Handle<NPCLocation>(&elsewhere);
    Populate();
    ASSERT_NE(marker.Instance(), nullptr);
    EXPECT_EQ(marker.Instance()->GetObject().Position().x, -900.0f);
}

TEST_F(NPCMarkerTest, TheCentreCutsceneKeepsPitMarkersEmptyUntilTheNextEvent)
{
    NPCMarker& inPit = MakeMarker({100.0f, -100.0f, 0.0f});
    NPCMarker& onLeft = MakeMarker({-1000.0f, -100.0f, 0.0f});
    // Both markers make the same character, so without this each would treat the other's copy as a
    // duplicate to settle.
    onLeft.allowDuplicates = true;
    inPit.allowDuplicates = true;
    inPit.GetObject().SetActive(true);
    onLeft.GetObject().SetActive(true);
    // Only the marker standing in the pit is held back; the one in the left room still creates its
    // character.
    story.preCredits = true;
    Populate();
    EXPECT_EQ(inPit.Instance(), nullptr);
    EXPECT_NE(onLeft.Instance(), nullptr);
    story.preCredits = false;
    // Nothing retries in between: the pit marker fills its place when the next event arrives after
    // the cutscene is no longer pending.
    Populate();
    ASSERT_NE(inPit.Instance(), nullptr);
    EXPECT_EQ(inPit.Instance()->CurrentLevel(), pit);
}

TEST_F(NPCMarkerTest, DuplicatesElsewhereInTheHubAreSettled)
{
    // The flags describe where the other copy is and what the hooks say about it; the numbers and
    // logsUnhandled are the expected reactions.
    struct Case {
        const char* name;
        bool guildMarker;     // the marker stands in the guild
        bool otherInGuild;    // the other copy stands in the guild
        bool atCampfire, walkon, inGuild, allowDuplicates;
        int reseats, walkonRestarts, guildRemovals;
        bool logsUnhandled;
    };
    // For "at the campfire" the other copy stands in the pit and the hook claims it, so one reseat
    // is expected and no error. With no hook claiming it, the result is the error alone; with
    // duplicates allowed, not even the campfire claim causes a reaction.
    const Case cases[] = {
        {"at the campfire", false, false, true, false, false, false, 1, 0, 0, false},
        {"a campfire walk-on", false, false, false, true, false, false, 0, 1, 0, false},
        {"a generic guild member", true, true, false, false, true, false, 0, 0, 1, false},
        {"nobody's", false, false, false, false, false, false, 0, 0, 0, true},
        {"duplicates allowed", false, false, true, false, false, true, 0, 0, 0, false},
        // A surface marker does not look in the guild.
        {"in the guild, surface marker", false, true, false, false, true, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Collects hook calls in sequence, so the comparison below checks their order as well as
        // their number.
        std::vector<std::string> order;
        int guildRemovals = 0;
        // Placed before the marker is activated, so the duplicate already exists when the marker
        // creates its own copy.
        NPC& other = PlaceMiner(c.otherInGuild ? *guild : *pit, c.otherInGuild ? engine::Vec3{900.0f, -400.0f, 0.0f}
                                                                              : engine::Vec3{50.0f, -50.0f, 0.0f});
        NPCMarker::HubPlaces& places = NPCMarker::Places();
        // Compares addresses, because the marker's new character shares the id and must not be
        // mistaken for the one at the fire.
        places.isAtCampfire = [&](const NPC& n) { return c.atCampfire && &n == &other; };
        places.hasCampfireWalkon = [&](const NPC& n) { return c.walkon && &n == &other; };
        places.isInGuild = [&](const NPC& n) { return c.inGuild && &n == &other; };
        // Carries out the removal itself, as the real guild would be expected to, and counts it so
        // that one duplicate is not removed twice.
        places.removeFromGuild = [&](NPC& n, bool destroy) {
            EXPECT_TRUE(destroy);
            ++guildRemovals;
            n.RemoveSafely();
        };
        places.addToGuild = [&](NPCLocation&, NPC&) { order.push_back("added to guild"); };
        places.initCampfire = [&] { order.push_back("campfire"); };
        places.initWalkons = [&] { order.push_back("walkons"); };

        // The first position lies in the guild and the second in the left room, which counts as
        // the surface.
        NPCMarker& marker = MakeMarker(c.guildMarker ? engine::Vec3{1000.0f, -400.0f, 0.0f} : engine::Vec3{-1000.0f, -100.0f, 0.0f});
        marker.allowDuplicates = c.allowDuplicates;
        engine::LogCapture log;
        marker.GetObject().SetActive(true);
        Populate();
        ASSERT_NE(marker.Instance(), nullptr);
        // The marker must make its own character even when another copy exists, and not adopt that
        // one.
        EXPECT_NE(marker.Instance(), &other);
        // Built in the order the hooks should run. A guild marker with a guild duplicate, for
        // example, expects just "added to guild", the removal being counted separately.
        std::vector<std::string> expected;
        if (c.guildMarker) expected.push_back("added to guild");
        if (c.reseats) expected.push_back("campfire");
        if (c.walkonRestarts) expected.push_back("walkons");
        EXPECT_EQ(order, expected);   // the campfire is told after the character is made
        EXPECT_EQ(guildRemovals, c.guildRemovals);
        // The text carries both positions to two decimals, the marker's first and the other copy's
        // second, so moving either one means changing this string.
        EXPECT_EQ(log.Contains(engine::LogLevel::ERROR,
                               "Unhandled duplicate of npc MINER_SMILEY at (-1000.00, -100.00, 0.00) and (50.00, -50.00, 0.00)"),
                  c.logsUnhandled);

        // Gone at once, not at the end of the step: the next case must not see them.
        marker.GetObject().SetActive(false);
        marker.Instance()->RemoveSafely();
        other.RemoveSafely();
        engine::Destroy(&marker.GetObject());
        engine::Destroy(&marker.Instance()->GetObject());
        engine::Destroy(&other.GetObject());
        // The hooks refer to variables of this pass through the loop and must be dropped before
        // those go away.
        NPCMarker::Places() = {};
    }
}

TEST_F(NPCMarkerTest, AssignsTheFirstDialogueThatHoldsAndKeepsTheRotationOnLaterUpdates)
{
    NPCMarker& marker = MakeMarker({-1000.0f, -100.0f, 0.0f});
    // Makes the character as soon as the marker is enabled, which is why Instance is checked
    // before any populate.
    marker.updateBehaviour = SubcribesToOverworldAndQuestEvents::ON_ENABLE;
    Quests::ConditionedDialogue locked;
    locked.dialogue = MarkerLines("MINER_LOCKED");
    locked.conditions = {MarkerUnlockedCondition()};
    Quests::ConditionedDialogue main;
    main.dialogue = MarkerLines("MINER_MAIN");
    // Order matters because the first entry whose conditions hold wins. While the locked one
    // fails, index 1 is chosen; main has no conditions and so serves as the fallback.
    marker.dialogues = {locked, main};
    marker.GetObject().SetActive(true);   // created at once by its flags, dialogue on the next populate
    NPC* miner = marker.Instance();
    ASSERT_NE(miner, nullptr);
    EXPECT_TRUE(marker.AssignsDialogue());

    Populate();
    EXPECT_EQ(miner->CurrentEquivalence().packageID, "npc_marker");
    EXPECT_EQ(miner->CurrentEquivalence().dialogueIndex, 1);
    ASSERT_NE(miner->GetDialogue(), nullptr);
    // Read after a dialogue has been taken, so that an unwanted reassignment on the quest event
    // would show up as a changed value.
    const int index = miner->LastDialogueIndex();
    Quests::Quest::OnAnyQuestStateChangedEvent().Invoke();
    EXPECT_EQ(index, 0);
    EXPECT_EQ(miner->LastDialogueIndex(), index);   // same entry: not assigned again, so not reset

    // Both entries hold now, and the earlier one takes over: the index goes from 1 to 0 although
    // main is still valid.
    SetMarkerUnlocked(true);
    Quests::Quest::OnAnyQuestStateChangedEvent().Invoke();
    EXPECT_EQ(miner->CurrentEquivalence().dialogueIndex, 0);
    ASSERT_NE(miner->GetDialogue(), nullptr);
    EXPECT_EQ(miner->GetDialogue()->Name(), "MINER_LOCKED");
}

TEST_F(NPCMarkerTest, AnUninteractableMarkerSwitchesOffItsCharactersBubbles)
{
    // Registered again under the fixture's name, before the marker is activated, so that its
    // character comes with a bubble to switch off.
    engine::Templates::Register("Miner_Smiley", [](engine::SceneObject& root, const engine::Value&) {
        NPC& npc = root.AddComponent<NPC>();
        npc.SetID(ID::MINER_SMILEY);
        npc.m_InfoBubble = &root.CreateChild("bubble").AddComponent<InfoBubble>();
    });
    NPCMarker& marker = MakeMarker({-1000.0f, -100.0f, 0.0f});
    marker.isUninteractable = true;
    Quests::ConditionedDialogue main;
    main.dialogue = MarkerLines("MINER_MAIN");
    marker.dialogues = {main};
    marker.GetObject().SetActive(true);
    Populate();
    ASSERT_NE(marker.Instance(), nullptr);
    ASSERT_NE(marker.Instance()->m_InfoBubble.Get(), nullptr);
    EXPECT_FALSE(marker.Instance()->m_InfoBubble->m_BubbleEnabled);
    // The marker does have a dialogue to offer, but an uninteractable character must not receive
    // it.
    EXPECT_TRUE(marker.Instance()->Dialogues().empty());
}

TEST_F(NPCMarkerTest, HidingAndShowingRestoresEachCharactersOwnActiveState)
{
    NPCMarker& shown = MakeMarker({-1000.0f, -100.0f, 0.0f});
    NPCMarker& wasHidden = MakeMarker({-900.0f, -100.0f, 0.0f});
    shown.allowDuplicates = wasHidden.allowDuplicates = true;
    shown.GetObject().SetActive(true);
    wasHidden.GetObject().SetActive(true);
    Populate();
    ASSERT_NE(shown.Instance(), nullptr);
    ASSERT_NE(wasHidden.Instance(), nullptr);
    // Switched off by hand before hiding, so there is a state that showing must not overwrite.
    wasHidden.Instance()->GetObject().SetActive(false);

    NPCMarker::HideNPCs(true);
    EXPECT_FALSE(shown.Instance()->GetObject().ActiveSelf());
    EXPECT_FALSE(wasHidden.Instance()->GetObject().ActiveSelf());
    // Showing restores what was remembered rather than activating everybody: the first returns,
    // the second stays off.
    NPCMarker::HideNPCs(false);
    EXPECT_TRUE(shown.Instance()->GetObject().ActiveSelf());
    EXPECT_FALSE(wasHidden.Instance()->GetObject().ActiveSelf());

    // A disabled marker no longer hears the switch.
    shown.GetObject().SetActive(false);
    NPCMarker::HideNPCs(true);
    EXPECT_TRUE(shown.Instance()->GetObject().ActiveSelf());
    // Turns the class-wide switch back to shown before the test ends.
    NPCMarker::HideNPCs(false);
}

TEST_F(NPCMarkerTest, TheEditorPreviewIsSwitchedOffAndLocationGroupsKnowTheirOwnLocations)
{
    NPCMarker& marker = MakeMarker({-1000.0f, -100.0f, 0.0f});
    // Created under this name before activation, because enabling the marker is what switches it
    // off.
    engine::SceneObject& preview = marker.GetObject().CreateChild("[preview]");
    marker.GetObject().SetActive(true);
    EXPECT_FALSE(preview.ActiveSelf());

    NPCLocation& a = world.CreateObject("a").AddComponent<NPCLocation>();
    NPCLocation& b = world.CreateObject("b").AddComponent<NPCLocation>();
    // The group holds a handle to a alone; b has the same default settings, so only identity can
    // tell them apart.
    NPCLocationGroup group{"bench", {engine::Handle<NPCLocation>(&a)}};
    EXPECT_TRUE(group.Contains(a));
    EXPECT_FALSE(group.Contains(b));   // an equal location is not the same one
}

} // namespace

// A marker naming a behaviour class nobody registered places the plain character, and says so once.
namespace {
TEST_F(NPCMarkerTest, AnUnknownBehaviourClassPlacesThePlainCharacterLoggedOnce)
{
    // Declared outside the loop so that it gathers messages from both markers.
    engine::LogCapture log;
    // Two markers naming the same class are needed to show that the message is not repeated per
    // marker.
    for (float x : {-1000.0f, -960.0f}) {
        NPCMarker& marker = MakeMarker({x, -200.0f, 0.0f});
        marker.behaviour = std::string("TTOH99NoSuchScene");
        // The second marker would otherwise have to settle the first one's character as a
        // duplicate.
        marker.allowDuplicates = true;
        marker.GetObject().SetActive(true);
        Populate();
        ASSERT_NE(marker.Instance(), nullptr) << x;
        // The character exists but runs no behaviour, so a wrong class name costs only the scene
        // and not the character.
        EXPECT_EQ(marker.Instance()->ActiveBehaviour(), nullptr);
    }
    // Exactly one message for the two markers together, not one for each.
    EXPECT_EQ(log.Count("no behaviour class \"TTOH99NoSuchScene\""), 1);
}
} // namespace
