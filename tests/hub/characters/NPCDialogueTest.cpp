// Talking: the rotation of dialogues, the input lock, the met bits, the close actions and the display's
// slide back after a top-of-screen dialogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/FireflyHubLink.hpp"
#include "hub/HubInstall.hpp"
#include "hub/characters/NPC.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "gear/FamiliarLinks.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "ui/title/TitleScreen.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "story/dialogue/ConditionedDialogue.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/quests/QuestCondition.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
using ID = CharacterCatalogue::CHARACTER_ID;

// Talks to one character through a real dialogue box and input lock, then checks the box, the
// lock, the saved bits and the log. Dialogues are told apart by name, so each test builds one-line
// dialogues and compares the names it gets back. OnInteract takes the lock and opens the box;
// closing the box releases the lock, stores that the character was met and runs the close actions.
// Further tests cover bubbles, line reactions, the camera pan before a low dialogue, the guild's
// drawn dialogues and the genie. Save data and link tables are static, so tests that depend on
// them set or reset them explicitly.
CharacterDialogue Lines(const std::string& name)
{
    CharacterDialogue d(name);
    CharacterDialogue::LINE line(name + " speaks.", ID::MINER_SMILEY, false, CharacterDialogue::NAV_INFO::OK, true);
    d.m_Lines.push_back(line);
    return d;
}

// Notes the names of the dialogues it is told about, so a test can compare both which talks it
// heard and in what order.
class OverridingBehaviour : public NPCBehaviour {
public:
    void OnInit() override {}
    void OnInteract(const CharacterDialogue& d) override { interacted.push_back(d.Name()); }
    // The pointer refers to the optional held in this object, so it is valid only until that field
    // is assigned again or the behaviour is destroyed. Null means there is no override.
    const CharacterDialogue* GetDialogueOverride() override { return override ? &*override : nullptr; }
    void OnDialogueStartClosing(const CharacterDialogue& d) override { closed.push_back(d.Name()); }
    void AddLineEvents(const CharacterDialogue&, CharacterDialogue&) override {}
    void OnSetToNPCLocation(NPCLocation&) override {}
    // The word is reserved only after a function's declarator, so it is an ordinary name for a
    // field.
    std::optional<CharacterDialogue> override;
    std::vector<std::string> interacted, closed;
};

class NPCDialogueTest : public SessionTest {
protected:
    NPCDialogueTest()
    {
        SaveManager::Initialize();
        // The catalogue is loaded before the character below is given its ID.
        CharacterCatalogue::LoadAsset(engine::Paths::DataPath() / CharacterCatalogue::kAssetPath)->Initialise();
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        // The box never sees a press, so a dialogue stays open until the test closes it.
        box->m_InputSource = [] { return DialogueBox::Presses{}; };
        box->m_ControlTypeSource = [] { return PlayerInput::CONTROL_TYPE::KEYS; };
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        // The object's name matters: the line logged for a character without dialogue contains it.
        npc = &world.CreateObject("Miner_Smiley(Clone)").AddComponent<NPC>();
        npc->SetID(ID::MINER_SMILEY);
        // Marks the character as one whose meeting is saved, which the check of the stored bits
        // relies on.
        npc->m_SaveHasMetNPC = true;
        RunFrame(1.0 / 60.0);
    }

    // Talks and closes; the name of the dialogue the box was given.
    std::string Talk()
    {
        npc->OnInteract();
        // An empty name stands for a talk that opened nothing. Close is then skipped, as there is
        // no dialogue to end.
        if (!box->IsActive()) return "";
        // Read before Close, while the box still holds the dialogue.
        const std::string name = box->CurrentDialogue().GetObjectBaseName();
        box->Close();
        return name;
    }

    DialogueBox* box = nullptr;
    PlayerInput* input = nullptr;
    NPC* npc = nullptr;
};

TEST_F(NPCDialogueTest, TheRotationReachesTheRepeatDialogueAndStaysThere)
{
    struct Case {
        std::vector<std::string> dialogues;
        const char* repeat;
        std::vector<std::string> talks;
    };
    // With a repeat dialogue the rotation plays each entry once and then stays on the repeat: A,
    // B, R, R. Without one it wraps to the start: A, B, C, A, B.
    const Case cases[] = {
        {{"Main"}, "Repeat", {"Main", "Repeat", "Repeat", "Repeat"}},
        {{"A", "B", "C"}, nullptr, {"A", "B", "C", "A", "B"}},
        {{"A", "B"}, "R", {"A", "B", "R", "R"}},
        {{"Only"}, nullptr, {"Only", "Only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.talks.front());
        // Clearing has to drop the repeat dialogue and the position as well. The second case has
        // no repeat of its own, and would otherwise reach the one left by the first.
        npc->ClearDialogues();
        for (const std::string& d : c.dialogues) npc->AddDialogue(Lines(d));
        if (c.repeat) npc->SetRepeatDialogue(Lines(c.repeat));
        for (const std::string& expected : c.talks) EXPECT_EQ(Talk(), expected);
    }
    // Clearing and assigning again starts over at the first entry.
    npc->ClearDialogues();
    npc->AddDialogue(Lines("Fresh"));
    npc->SetRepeatDialogue(Lines("Again"));
    EXPECT_EQ(Talk(), "Fresh");
}

TEST_F(NPCDialogueTest, TalkingHoldsTheLockUntilTheCloseWhichSetsTheMetBitAndRunsTheActions)
{
    npc->AddDialogue(Lines("Main"));
    npc->SetRepeatDialogue(Lines("Repeat"));
    std::vector<std::string> calls;
    // Registered with a separately built Main, so the action is matched to the dialogue by what it
    // is and not by being the same object.
    npc->AddCloseDialogueDelegate(Lines("Main"), [&] { calls.push_back("close main"); });
    npc->AddCloseDialogueDelegate(Lines("Main"), [&] { calls.push_back("close main 2"); });
    npc->SetFirstTimeCloseAction(Lines("Repeat"), [&](bool top) { calls.push_back(top ? "first repeat top" : "first repeat"); });

    // Talk would close the box straight away, so the steps are made by hand to look at the state
    // while the dialogue is open.
    npc->OnInteract();
    ASSERT_TRUE(box->IsActive());
    EXPECT_TRUE(npc->IsTalking());
    EXPECT_TRUE(input->IsLockHeld(NPC::DISABLE_INPUT_KEY));
    // Opening is not enough to count as having met; the bit is set by the close.
    EXPECT_FALSE(npc->HasMetNPC());
    box->Close();
    EXPECT_FALSE(npc->IsTalking());
    EXPECT_FALSE(input->IsLockHeld(NPC::DISABLE_INPUT_KEY));
    EXPECT_TRUE(npc->HasMetNPC());
    // The character's bit is number 11, so the stored value is 2048. Comparing the whole number
    // also shows that no other character's bit was set.
    EXPECT_EQ(SaveManager::GetInt("NPCS MET 0"), 1 << 11);
    // Both actions registered for the same dialogue run, in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"close main", "close main 2"}));

    // The first-time action fires once; the close actions every time.
    EXPECT_EQ(Talk(), "Repeat");
    EXPECT_EQ(Talk(), "Repeat");
    // Two talks of Repeat add a single entry, and the actions tied to Main stay silent because
    // their dialogue was not the one that closed.
    EXPECT_EQ(calls, (std::vector<std::string>{"close main", "close main 2", "first repeat"}));
}

TEST_F(NPCDialogueTest, NothingToSayOpensNothingReleasesTheLockAndLogsOnce)
{
    engine::LogCapture log;
    EXPECT_EQ(Talk(), "");
    EXPECT_EQ(Talk(), "");
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(npc->IsTalking());
    // The lock has to be given back even though no box opened, since no close will follow to
    // release it.
    EXPECT_FALSE(input->IsLockHeld(NPC::DISABLE_INPUT_KEY));
    // Two silent talks but one line: the message is not repeated for the same character.
    EXPECT_EQ(log.Count("MINER_SMILEY (Miner_Smiley(Clone)) has no dialogue"), 1);
    EXPECT_FALSE(npc->HasMetNPC());
}

TEST_F(NPCDialogueTest, AnActiveBehavioursOverrideWinsAndHearsTheTalk)
{
    npc->AddDialogue(Lines("Main"));
    auto& behaviour = npc->GetObject().AddComponent<OverridingBehaviour>();
    behaviour.override = Lines("Quest");
    EXPECT_EQ(Talk(), "Quest");
    // The behaviour is told about the dialogue actually shown, here its own override, both at the
    // start and at the close.
    EXPECT_EQ(behaviour.interacted, (std::vector<std::string>{"Quest"}));
    EXPECT_EQ(behaviour.closed, (std::vector<std::string>{"Quest"}));
    // The override is still set, yet an inactive behaviour is passed over: the character's own
    // dialogue plays and nothing more is recorded.
    behaviour.SetIsActive(false);
    EXPECT_EQ(Talk(), "Main");
    EXPECT_EQ(behaviour.interacted.size(), 1u);
}

TEST_F(NPCDialogueTest, AGenericGuildMemberSaysItsFirstTimeLinesUntilADialogueClosedInTheGuild)
{
    Level& guild = MakeLevel({0.0f, 0.0f}, "guild");
    // The level is recognised as the guild by this name, so it is set before the character is
    // placed there.
    guild.m_LevelName = "lvl_overworld_guild";
    npc->Init(&guild);
    npc->AddDialogue(Lines("Main"));
    npc->SetFirstTimeInGuildDialogue(Lines("Welcome"));
    EXPECT_EQ(Talk(), "Main");   // not placed as a generic member
    npc->HasSpawnedAsGenericNPCInGuild = true;
    // Starts the choice over now that the character counts as a generic member, so the next talk
    // is picked under the new state.
    npc->ResetDialogueIndex();
    EXPECT_EQ(Talk(), "Main");   // the dialogue closed in the guild counts as met there
    EXPECT_TRUE(npc->GetHasMetNPCInGuild());
    // Clearing the saved guild bit by hand brings the welcome back for one talk. Its close in the
    // guild sets the bit again, so the talk after it is Main.
    SaveManager::SetBitValue(NPC::kNpcsMetInGuildKey, static_cast<int>(ID::MINER_SMILEY), false);
    EXPECT_EQ(Talk(), "Welcome");
    EXPECT_EQ(Talk(), "Main");
}

TEST_F(NPCDialogueTest, ATopOfScreenDialogueFinishesFiveStepsAfterItsClose)
{
    CharacterDialogue top = Lines("Top");
    top.m_TopofScreen = true;
    npc->AddDialogue(top);
    npc->OnInteract();
    ASSERT_TRUE(box->IsActive());
    EXPECT_TRUE(box->TopScreen());
    box->Close();
    // The close starts the count at 1, not 0, because 0 means that nothing is waiting to finish.
    EXPECT_EQ(npc->OnDialogueFinishClosingTimer(), 1);
    // Steps one to four raise the count from 2 to 5; the fifth step finishes the close and puts it
    // back to 0.
    for (int step = 1; step <= 4; ++step) {
        StepFixed();
        EXPECT_EQ(npc->OnDialogueFinishClosingTimer(), step + 1) << step;
    }
    StepFixed();
    EXPECT_EQ(npc->OnDialogueFinishClosingTimer(), 0);

    // A bottom-of-screen one finishes at once.
    npc->DialogueAtTopOfScreenControl = false;
    npc->OnInteract();
    EXPECT_FALSE(box->TopScreen());
    box->Close();
    EXPECT_EQ(npc->OnDialogueFinishClosingTimer(), 0);
}

TEST_F(NPCDialogueTest, ATransformingCharacterIgnoresTheHero)
{
    npc->AddDialogue(Lines("Main"));
    // A character that is changing form turns the hero away before anything begins, so there must
    // be no box, no talking state and no lock.
    npc->m_IsTransforming = true;
    npc->OnInteract();
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(npc->IsTalking());
    EXPECT_FALSE(input->IsLockHeld(NPC::DISABLE_INPUT_KEY));
}

TEST_F(NPCDialogueTest, TheBubblesActionTalksAndTheSeatChoosesTheBubble)
{
    engine::SceneObject& standing = npc->GetObject().CreateChild("bubble");
    engine::SceneObject& seated = npc->GetObject().CreateChild("seated bubble");
    npc->m_InfoBubble = &InfoBubble::Build(standing);
    npc->m_SeatedInfoBubble = &InfoBubble::Build(seated);
    npc->AddDialogue(Lines("Main"));
    // No level is needed for choosing the bubble. The character is not seated, so the standing one
    // is shown.
    npc->Init(nullptr);
    EXPECT_TRUE(standing.ActiveSelf());
    EXPECT_FALSE(seated.ActiveSelf());

    // Invoking the event takes the place of the hero's press on the bubble.
    npc->m_InfoBubble->m_ActionButtonEvent.Invoke(true);
    ASSERT_TRUE(box->IsActive());
    EXPECT_TRUE(npc->IsTalking());
    EXPECT_TRUE(npc->m_InfoBubble->m_InteractionActive);
    // Both bubbles are told of the talk, including the hidden one, so a change of seat cannot
    // bring up a bubble with the wrong state.
    EXPECT_TRUE(npc->m_SeatedInfoBubble->m_InteractionActive);
    box->Close();
    EXPECT_FALSE(npc->m_InfoBubble->m_InteractionActive);
    EXPECT_TRUE(npc->HasSpokenToPlayerAtLeastOnce());

    npc->SetSitting(true);
    EXPECT_FALSE(standing.ActiveSelf());
    EXPECT_TRUE(seated.ActiveSelf());
    npc->SetSitting(false);
    EXPECT_TRUE(standing.ActiveSelf());
    EXPECT_FALSE(seated.ActiveSelf());
    // A second set-up binds no second talk to the same press.
    npc->Init(nullptr);
    // The opens are counted relative to this value, as the counter is static. A handler bound
    // twice would talk twice for the one press below.
    int opens = DialogueBox::OpenCount();
    npc->m_InfoBubble->m_ActionButtonEvent.Invoke(true);
    EXPECT_EQ(DialogueBox::OpenCount(), opens + 1);
    box->Close();
}

} // namespace

// A line the character knows starts: the first reaction naming it (without "Dialogues/") applies,
// only while it talks unless allowed without.
TEST_F(NPCDialogueTest, LineReactionsApplyTheFirstMatchWhileTalking)
{
    // Names are stored without "Dialogues/". The fourth value separates the outcomes: false turns
    // the character to -1 and true to 1. The shadowed entry would leave it at 1, so a result of -1
    // shows that the first match won.
    npc->dialogueLineReactions = {
        {"MINER_TURN", "", false, false, false, false, std::nullopt},
        {"MINER_TURN", "", false, true, false, false, std::nullopt},   // shadowed by the first
        {"MINER_BACK", "", false, true, false, false, std::nullopt},
    };
    struct Case {
        bool talking;
        bool allowWhenNotTalking;
        const char* line;
        float facingAfter;
    };
    const Case cases[] = {
        {false, false, "Dialogues/MINER_TURN", 1.0f},   // not talking: ignored
        {true, false, "Dialogues/MINER_TURN", -1.0f},
        {true, false, "Dialogues/MINER_BACK", 1.0f},
        {true, false, "MINER_TURN", -1.0f},             // a bare term matches too
        {true, false, "Dialogues/MINER_TURNED", 1.0f},  // no reaction of that name
        {false, true, "Dialogues/MINER_TURN", -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts the facing back to 1 before each case, so that -1 can only come from a reaction in
        // that case.
        npc->Flip(true, false);
        npc->SetIsTalking(c.talking);
        npc->AllowDialogueLineReactionsWhenNotTalking = c.allowWhenNotTalking;
        DialogueBox::OnStartLineEvent().Invoke(c.line);
        EXPECT_FLOAT_EQ(npc->Facing(), c.facingAfter);
    }
    // The flag was set by hand with no dialogue behind it, so no close would clear it.
    npc->SetIsTalking(false);
}

// A bottom-of-screen dialogue of a character too low for the box: the camera pans down first and the
// box opens on the step the camera has arrived; high enough, it opens at once.
TEST_F(NPCDialogueTest, ALowCharacterWaitsForTheCameraBeforeItsBottomDialogue)
{
    engine::SceneObject& cameraObject = world.CreateObject("camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    npc->AddDialogue(Lines("Main"));
    npc->DialogueAtTopOfScreenControl = false;
    npc->BottomOfScreenDialogueMaxYOffset = 0.0f;
    struct Case {
        float npcY;
        bool pans;   // the camera at y 0: target y = npcY - 64 + 90
    };
    // The camera pans only when the target lies below it. For -300 the target is -274 and it pans;
    // for 0 it is 26 and it does not. At -26 the target is exactly 0, which still opens at once,
    // while -27 gives -1 and pans.
    const Case cases[] = {{-300.0f, true}, {0.0f, false}, {-26.0f, false}, {-27.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npcY);
        // The previous case may have left the camera at its target, and the sums above hold only
        // from y 0.
        cameraObject.SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        npc->GetObject().SetPosition(engine::Vec3{0.0f, c.npcY, 0.0f});
        npc->ResetDialogueIndex();
        // Set just before the talk, since a frame or step in between could replace the height that
        // the target is worked out from.
        camera.HEIGHT = 90.0f;   // the camera sizes its view each frame
        npc->OnInteract();
        EXPECT_EQ(npc->IsPanningCameraBeforeDialogue(), c.pans);
        EXPECT_EQ(box->IsActive(), !c.pans);
        if (c.pans) {
            StepFixed(1);
            EXPECT_FALSE(box->IsActive()) << "opened before the camera arrived";
            // Moves the camera to its target by hand, so the test does not depend on how fast it
            // pans. The box must open on the very next step.
            cameraObject.SetPosition(engine::Vec3{0.0f, c.npcY - 64.0f + 90.0f, -10.0f});
            StepFixed(1);
            EXPECT_TRUE(box->IsActive());
            EXPECT_FALSE(npc->IsPanningCameraBeforeDialogue());
        }
        box->Close();
        StepFixed(6);
    }
}

// The guild's generic members: none met assigns nothing; otherwise one drawn among those met, and the
// same one again while its condition holds.
TEST_F(NPCDialogueTest, GenericGuildDialogueKeepsItsDrawWhileItsConditionHolds)
{
    std::vector<Quests::ConditionedDialogue> pool(3);
    for (size_t i = 0; i < pool.size(); ++i) {
        pool[i].dialogue = Lines("Generic" + std::to_string(i));
        Quests::QuestCondition unlocked;
        // All three entries share the one condition, so the saved value switches the whole pool
        // between none met and all met.
        unlocked.unlockedRavadaVuzazi = true;
        pool[i].conditions = {unlocked};
    }
    SaveManager::SetInt(Quests::QuestCondition::kRavadaVuzaziUnlockedKey, 0);
    npc->ChooseGenericGuildDialogue(pool);
    // -1 means that nothing has been drawn, and the character's own list is left empty.
    EXPECT_EQ(npc->GenericGuildDialogueIndex(), -1);
    EXPECT_TRUE(npc->Dialogues().empty());

    SaveManager::SetInt(Quests::QuestCondition::kRavadaVuzaziUnlockedKey, 1);
    npc->ChooseGenericGuildDialogue(pool);
    // The draw is random, so the test accepts any index in the pool and checks the rest against
    // the one it got.
    const int drawn = npc->GenericGuildDialogueIndex();
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 3);
    // The package and index together record where the dialogue came from; the index alone would
    // not say which pool it belongs to.
    EXPECT_EQ(npc->CurrentEquivalence().packageID, NPC::kGenericGuildDialoguePackage);
    EXPECT_EQ(npc->CurrentEquivalence().dialogueIndex, drawn);
    EXPECT_EQ(Talk(), "Generic" + std::to_string(drawn));
    // Ten fresh draws from three would all repeat the first only once in 59049 times, so a
    // character that drew again on each call would almost surely fail here.
    for (int i = 0; i < 10; ++i) {
        npc->ChooseGenericGuildDialogue(pool);
        EXPECT_EQ(npc->GenericGuildDialogueIndex(), drawn);
    }
}

// The genie is a character of its lamp's room; in the hub its appearance ends in a talk, and with
// nothing to say the lamp's input lock is given back.
TEST_F(NPCDialogueTest, TheGenieTalksAsACharacterOfItsLampsRoom)
{
    HubInstall::InstallLinks();
    Level& room = MakeLevel({0.0f, 0.0f}, "lvl_overworld_guild_secret");
    Genie& genie = world.CreateObject("Genie").AddComponent<Genie>();
    GenieLinks::Get().initCharacter(genie, &room);
    NPC* asCharacter = genie.GetObject().GetComponent<NPC>();
    ASSERT_NE(asCharacter, nullptr);
    EXPECT_EQ(asCharacter->ID(), ID::GENIE);
    EXPECT_EQ(asCharacter->CurrentLevel(), &room);
    // The genie must be listed in its room exactly once, and the entry has to lead back to the
    // same character.
    ASSERT_EQ(room.m_NPCsInLevel.size(), 1u);
    EXPECT_EQ(NPC::FromEntry(room.m_NPCsInLevel.front()), asCharacter);
    // A second set-up keeps the one character.
    GenieLinks::Get().initCharacter(genie, &room);
    EXPECT_EQ(genie.GetObject().GetComponent<NPC>(), asCharacter);
    EXPECT_EQ(room.m_NPCsInLevel.size(), 1u);

    // Takes the lock under the key the character itself uses, as it would be held while the genie
    // appears. The talk has to release it even though no box opens.
    input->DisableInput(std::string(NPC::DISABLE_INPUT_KEY), true, true);
    GenieLinks::Get().startTalking(genie);
    EXPECT_FALSE(box->IsActive());
    EXPECT_FALSE(input->DisabledInput()) << "nothing to say must not keep the hero locked";

    asCharacter->AddDialogue(Lines("GenieHello"));
    GenieLinks::Get().startTalking(genie);
    ASSERT_TRUE(box->IsActive());
    EXPECT_EQ(box->CurrentDialogue().GetObjectBaseName(), "GenieHello");
    box->Close();
    // The other tests run without the hub's answers.
    GenieLinks::Reset();
    // These tables and hooks are static and keep the hub's functions after the fixture is gone.
    // Any hook newly filled by InstallLinks needs clearing here too, or later tests would run with
    // it.
    StageLinks::Reset();
    FireflyHubLink::Reset();
    FamiliarLinks::Characters().levelCharacters = nullptr;
    StageFlowLinks::LevelHooks().checkCharacters = nullptr;
    SideRoomLinks::HubLink().hasUnlockedRavadaVuzazi = nullptr;
    TitleScreen::Services() = {};
}
