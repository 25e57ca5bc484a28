// The hoop kid's choice of line over the hub's state, its gems the first time it is found and its one
// reaction to the harder volleyball.
#include <gtest/gtest.h>

#include <string>

#include "hub/EarthquakeManager.hpp"
#include "hub/characters/leaderboard/HoopKid.hpp"
#include "engine/core/Templates.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/sideroom/SideRoomNPCDialogue.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using KidQuake = EarthquakeManager::EARTHQUAKE_TYPE;

// Gives a dialogue an ID of its own, which the tests compare to learn which line was chosen.
CharacterDialogue Named(const std::string& id)
{
    CharacterDialogue dialogue{id};
    dialogue.m_ID = id;
    return dialogue;
}

// Builds the kid by hand instead of from its template, with seven dialogues that differ only in
// their IDs. It also sets up a stage with a hero, because giving the gems needs someone to throw
// them to.
class HoopKidTest : public SessionTest {
protected:
    HoopKidTest()
    {
        SaveManager::Initialize();
        Quests::QuestCatalogue::Unload();
        engine::SceneObject& o = world.CreateObject("hoop kid");
        // The object stays inactive until the character link and all the lines are set, so that
        // the kid does not start up with empty fields.
        o.SetActive(false);
        npc = &o.AddComponent<NPC>();
        npc->SetID(CharacterCatalogue::CHARACTER_ID::HOOP_KID);
        kid = &o.AddComponent<HoopKid>();
        kid->m_Npc = npc;
        kid->hoopKidSecretDialogue = Named("HOOP_KID_SECRET");
        kid->hoopKidSecretEarthquakeDialogue = Named("HOOP_KID_SECRET_EARTHQUAKE");
        kid->hoopKidRepeatEarthquakeDialogue = Named("HOOP_KID_REPEAT_EARTHQUAKE");
        kid->hoopKidRepeatEarthquakeTowerDialogue = Named("HOOP_KID_REPEAT_EARTHQUAKE_TOWER");
        kid->hoopKidRepeatTowerDialogue = Named("HOOP_KID_REPEAT_TOWER");
        kid->hoopKidRepeatNoTowerDialogue = Named("HOOP_KID_REPEAT_NO_TOWER");
        kid->hoopKidHoopReactionDialogue = Named("HOOP_KID_HOOP_REACTION");
        o.SetActive(true);
        // The kid's gems are thrown to the hero of the stage.
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        // The hero's template must be registered before it can be instantiated on the next line.
        Player::RegisterTemplate();
        stage->m_Player = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        // Counts gem gifts only. The handler captures this fixture, so the destructor removes it
        // from the shared event.
        m_GiftToken = SideRoomNPCDialogue::OnGiftGivenEvent().Add([this](SideRoomNPCDialogue::GIFT gift) {
            if (gift == SideRoomNPCDialogue::GIFT::GEMS) ++gifts;
        });
    }
    ~HoopKidTest() override
    {
        SideRoomNPCDialogue::OnGiftGivenEvent().Remove(m_GiftToken);
        Quests::QuestCatalogue::Unload();
    }

    // Gives a dash when the kid has no line, so a comparison fails readably instead of following a
    // null pointer.
    std::string Line() const { return kid->Current() ? kid->Current()->m_ID : std::string("-"); }

    NPC* npc = nullptr;
    HoopKid* kid = nullptr;
    StageController* stage = nullptr;
    int gifts = 0;
    engine::EventToken m_GiftToken = 0;
};

// One state of the hub and the line expected for it. The first three fields are written to the
// save as they stand, and a quake of NONE means that the ground is still.
struct LineCase {
    int found, towerFallen, towerRisen;
    KidQuake quake;
    bool volleyballComplete;
    const char* line;
};

TEST_F(HoopKidTest, ItsLineFollowsTheHub)
{
    // A completed quest stays complete: the cases with the harder volleyball done come last.
    const LineCase cases[] = {
        {0, 0, 0, KidQuake::NONE, false, "HOOP_KID_SECRET"},
        {0, 0, 0, KidQuake::TREMOR, false, "HOOP_KID_SECRET_EARTHQUAKE"},
        {1, 0, 0, KidQuake::FALLING_TOD, false, "HOOP_KID_REPEAT_EARTHQUAKE_TOWER"},
        {1, 0, 0, KidQuake::NONE, false, "HOOP_KID_REPEAT_TOWER"},
        {1, 1, 0, KidQuake::NONE, false, "HOOP_KID_REPEAT_NO_TOWER"},
        {1, 1, 1, KidQuake::NONE, false, "HOOP_KID_REPEAT_TOWER"},
        {0, 1, 0, KidQuake::FALLING_TOD, true, "HOOP_KID_SECRET_EARTHQUAKE"},
        {1, 1, 0, KidQuake::TREMOR, true, "HOOP_KID_REPEAT_EARTHQUAKE"},
        {1, 1, 0, KidQuake::NONE, true, "HOOP_KID_HOOP_REACTION"},
    };
    // Not having been found comes first: then only a quake changes the secret line, even with the
    // volleyball done. Once found, a quake goes before the reaction, and the reaction before the
    // tower lines. The tower counts as standing if it has not fallen or has risen again, so fallen
    // 1 with risen 1 gives the tower line.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        SaveManager::SetInt(HoopKid::HAS_FOUND_HOOP_KID, c.found);
        SaveManager::SetInt("has tower of dusk falled", c.towerFallen);
        SaveManager::SetInt("has tower of dusk risen", c.towerRisen);
        Quests::Quest& volleyball = Quests::QuestCatalogue::GetQuest(Quests::QuestId::HARDER_VOLLEYBALL);
        // Completed just once, since the following cases share the same quest.
        if (c.volleyballComplete && !volleyball.IsComplete()) volleyball.Complete();
        ASSERT_EQ(volleyball.IsComplete(), c.volleyballComplete);
        // The kid chooses its line anew when one of these events is raised, so the save and the
        // quest have to be set before. The stop event carries TREMOR even after FALLING_TOD, and
        // the kid must still go back to a calm line.
        if (c.quake == KidQuake::NONE) {
            EarthquakeManager::OnEarthquakeStopEvent().Invoke(KidQuake::TREMOR);
        } else {
            EarthquakeManager::OnEarthquakeStartEvent().Invoke(c.quake);
        }
        EXPECT_EQ(Line(), c.line);
        // The character holds only the current line; each change replaces the last one instead of
        // adding to it.
        ASSERT_EQ(npc->Dialogues().size(), 1u);
        EXPECT_EQ(npc->Dialogues().front()->m_ID, c.line);
    }
}

TEST_F(HoopKidTest, FoundOnceItGivesGemsAndTheReactionComesOnlyOnce)
{
    kid->UpdateDialogue();
    // Closing the secret dialogue is what marks the kid as found: it gives the gems, saves the
    // flag and moves on to a repeat line without another call to UpdateDialogue.
    kid->OnDialogueStartClosing(*kid->hoopKidSecretDialogue);
    EXPECT_EQ(gifts, 1);
    EXPECT_EQ(SaveManager::GetInt(HoopKid::HAS_FOUND_HOOP_KID), 1);
    EXPECT_EQ(Line(), "HOOP_KID_REPEAT_TOWER");
    // Closing a repeat line must not give the gems again.
    kid->OnDialogueStartClosing(*kid->hoopKidRepeatTowerDialogue);
    EXPECT_EQ(gifts, 1);

    Quests::QuestCatalogue::GetQuest(Quests::QuestId::HARDER_VOLLEYBALL).Complete();
    // Completing the quest does not by itself change the line here, so the choice is made again by
    // hand.
    kid->UpdateDialogue();
    EXPECT_TRUE(kid->UsingHoopReactionDialogue());
    kid->OnDialogueStartClosing(*kid->hoopKidHoopReactionDialogue);
    EXPECT_FALSE(kid->UsingHoopReactionDialogue());
    EXPECT_EQ(Line(), "HOOP_KID_REPEAT_TOWER");
    // The reaction is remembered as a fact on the quest, which is why a completed volleyball no
    // longer brings it back.
    EXPECT_TRUE(Quests::QuestCatalogue::GetQuest(Quests::QuestId::HARDER_VOLLEYBALL).IsFact(HoopKid::kReactedFact));
}

} // namespace
