#include <gtest/gtest.h>

#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/ShopsWiring.hpp"
#include "story/dialogue/DialogueBox.hpp"

namespace {

// How the dialogue box leaves depends on the shop screen: a vendor's line closing while the screen is
// up goes at once (the screen keeps the place), the screen's outro and a line with no screen scale out.
class ShopBoxClosingTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        ShopsWiring::Install();
        engine::SceneObject& root = world.CreateObject("canvas");
        root.AddComponent<engine::Canvas>();
        m_Box = &DialogueBox::Build(root);
        m_Box->m_InputSource = [] { return DialogueBox::Presses{}; };
        RunFrame(1.0 / 60.0);
    }
    void TearDown() override
    {
        ShopUI_new::Get().Reset();
        DialogueBox::ShopStateQuery() = {};
    }
    DialogueBox* m_Box = nullptr;
};

TEST_F(ShopBoxClosingTest, TheBoxScalesOutUnlessTheScreenIsUpWithoutItsOutro)
{
    struct Case {
        const char* name;
        bool screenShown;
        bool showingOutro;
        bool scalesOut;
    };
    for (const Case& c : {Case{"no screen", false, false, true}, Case{"a vendor's line on the screen", true, false, false},
                          Case{"the screen's outro", true, true, true}}) {
        SCOPED_TRACE(c.name);
        ShopUI_new::Get().m_Shown = c.screenShown;
        ShopUI_new::Get().ShowingOutro = c.showingOutro;
        CharacterDialogue d("ShopLine");
        d.m_Lines.emplace_back("A vendor's words.", CharacterCatalogue::CHARACTER_ID::DELVAR, false, CharacterDialogue::NAV_INFO::OK, true);
        m_Box->SetDialogue(d);
        m_Box->Open(false);
        RunFrame(1.0 / 60.0);
        m_Box->Close();
        EXPECT_EQ(m_Box->GetObject().ActiveSelf(), c.scalesOut);
        for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
        EXPECT_FALSE(m_Box->GetObject().ActiveSelf());
    }
}

// A vendor's words on the shop screen (a first-ever opening) name each line's own speaker, not the
// hero's: the box shows the vendor's name, and the hero's where the hero answers.
TEST_F(ShopBoxClosingTest, AVendorsWordsKeepTheirSpeakers)
{
    engine::Localization::Reload();
    engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "Dialogues/SHOPBOX_OPENING_LINE_1", "values": {"English": "Welcome, digger.", "Speaker": "LEADERBOARD_NPC"}},
 {"term": "Dialogues/SHOPBOX_OPENING_LINE_2", "values": {"English": "Thanks.", "Speaker": "DELVAR"}},
 {"term": "Dialogues/SHOPBOX_OPENING_LINE_3", "values": {"English": "Off you go.", "Speaker": "LEADERBOARD_NPC"}}
]})", "shop_box_test.json");
    IShopWorld::Install(nullptr);
    ASSERT_EQ(DialogueBox::Main(), m_Box);
    bool closed = false;
    IShopWorld::Get().StartDialogue("SHOPBOX_OPENING_LINE_1", true, [&closed] { closed = true; });
    std::vector<std::string> speakers;
    for (const CharacterDialogue::LINE& line : m_Box->CurrentDialogue().m_Lines) speakers.push_back(line.speakerID);
    EXPECT_EQ(speakers, (std::vector<std::string>{"LEADERBOARD_NPC", "DELVAR", "LEADERBOARD_NPC"}));
    EXPECT_TRUE(m_Box->GetObject().ActiveSelf());
    m_Box->Close();
    EXPECT_TRUE(closed);
    engine::Localization::Reload();
}

} // namespace
