// The hub's characters built from data hand the dialogue box lines that keep the speaker each term
// names: the box's copy names a line by its character, which used to make every line the hero's.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "hub/characters/CharactersInstall.hpp"
#include "hub/characters/leaderboard/HoopKid.hpp"
#include "hub/characters/mementos/MementoWorldObject.hpp"
#include "hub/characters/NPCMarker.hpp"
#include "hub/characters/named/NPC_BlackZirove.hpp"
#include "hub/HubInstall.hpp"
#include "stage/SessionFixture.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {

class CharacterSpeakersTest : public SessionTest {
protected:
    CharacterSpeakersTest()
    {
        SaveManager::Initialize();
        engine::Localization::Reload();
        HubInstall::RegisterTemplates();
        engine::SceneObject& canvas = world.CreateObject("canvas");
        canvas.AddComponent<engine::Canvas>();
        box = &DialogueBox::Build(canvas);
        box->m_InputSource = [] { return DialogueBox::Presses{}; };
        RunFrame(1.0 / 60.0);
    }
    ~CharacterSpeakersTest() override { engine::Localization::Reload(); }

    std::vector<std::string> SpeakersInBox() const
    {
        std::vector<std::string> speakers;
        for (const CharacterDialogue::LINE& line : box->CurrentDialogue().m_Lines) speakers.push_back(line.speakerID);
        return speakers;
    }

    DialogueBox* box = nullptr;
};

// Shipped templates and terms: each dialogue, once the box has taken it, names its own character.
TEST_F(CharacterSpeakersTest, ShippedCharactersKeepTheirSpeakersInTheBox)
{
    using Pick = std::function<std::optional<CharacterDialogue>(engine::SceneObject&)>;
    struct Case {
        const char* templateName;
        Pick dialogue;
        std::vector<std::string> speakers;
    };
    const Case cases[] = {
        {"Hoop_kid",
         [](engine::SceneObject& o) { return o.GetComponentInChildren<HoopKid>()->hoopKidSecretDialogue; },
         {"HOOP_KID"}},
        {"Miner_Smiley_marker",
         [](engine::SceneObject& o) -> std::optional<CharacterDialogue> {
             return o.GetComponentInChildren<NPCMarker>()->dialogues.at(0).dialogue;
         },
         {"MINER_SMILEY", "MINER_SMILEY"}},
        {"Miner_Smiley_marker",
         [](engine::SceneObject& o) -> std::optional<CharacterDialogue> {
             return o.GetComponentInChildren<NPCMarker>()->dialogues.at(0).repeatDialogue.Value();
         },
         {"MINER_SMILEY"}},
        {"Black_zirove_sign",
         [](engine::SceneObject& o) { return o.GetComponentInChildren<NPC_BlackZirove>()->m_NightmareIntro; },
         {"BLACK_ZIROVE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        engine::SceneObject& o = engine::Templates::Instantiate(c.templateName, {});
        const std::optional<CharacterDialogue> dialogue = c.dialogue(o);
        ASSERT_TRUE(dialogue.has_value());
        box->SetDialogue(*dialogue);
        EXPECT_EQ(SpeakersInBox(), c.speakers);
        engine::Destroy(&o);
        StepFixed();
    }
}

// A run with the hero answering in the middle, and a speaker that names no character (left as the
// hero's, the box reports it when it shows the name).
TEST_F(CharacterSpeakersTest, AMementosWordsKeepEachLinesSpeaker)
{
    engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "Dialogues/MEMENTO_COMPLETE_GAME_INTERACTION_TEXT", "values": {"English": "A trophy.", "Speaker": "BARTENDER"}},
 {"term": "Dialogues/TALK_TEST_LINE_1", "values": {"English": "Hello.", "Speaker": "HOOP_KID"}},
 {"term": "Dialogues/TALK_TEST_LINE_2", "values": {"English": "Hi.", "Speaker": "DELVAR"}},
 {"term": "Dialogues/TALK_TEST_LINE_3", "values": {"English": "Bye.", "Speaker": "NOBODY_AT_ALL"}}
]})", "speakers_test.json");
    engine::SceneObject& o = world.CreateObject("trophy");
    MementoWorldObject& trophy = o.AddComponent<MementoWorldObject>();
    trophy.mementoID = Memento::ID::COMPLETE_GAME;
    trophy.OnInteract();
    EXPECT_EQ(SpeakersInBox(), (std::vector<std::string>{"BARTENDER"}));
    box->Close();

    const CharacterDialogue run = DialogueBox::GenerateAuthoredDialogueFromFirstLine("TALK_TEST_LINE_1");
    box->SetDialogue(run);
    EXPECT_EQ(SpeakersInBox(), (std::vector<std::string>{"HOOP_KID", "DELVAR", "DELVAR"}));
}

} // namespace
