#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/core/Templates.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/ShopUI_new.hpp"
#include "shops/Tombola.hpp"
#include "shops/TombolaView.hpp"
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

// The shipped tombola's offer, edited after it is built, goes to the box as lines: they still name
// the tombola, not the hero.
TEST_F(ShopBoxClosingTest, TheTombolasOfferKeepsItsSpeaker)
{
    engine::Localization::Reload();
    ShopTemplates::RegisterTemplates();
    engine::SceneObject& root = engine::Templates::Instantiate("Tombola", {});
    const Tombola* tombola = root.GetComponentInChildren<Tombola>();
    ASSERT_NE(tombola, nullptr);
    m_Box->SetDialogue(tombola->m_CharacterDialogue);
    std::vector<std::string> speakers;
    for (const CharacterDialogue::LINE& line : m_Box->CurrentDialogue().m_Lines) speakers.push_back(line.speakerID);
    EXPECT_EQ(speakers, (std::vector<std::string>(3, "TOMBOLA")));
}

// The tombola's offer is spoken in its screen's own box: the main box (which another character may
// be using) stays shut, the line index the screen follows is that box's, and its close hears the answer.
TEST_F(ShopBoxClosingTest, TheTombolasOfferOpensInItsScreensOwnBox)
{
    IShopWorld::Install(nullptr);
    ASSERT_EQ(DialogueBox::Main(), m_Box);
    EXPECT_EQ(IShopWorld::Get().TombolaDialogueLineIndex(), -1);
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer);
        CharacterDialogue offer("TombolaOffer");
        for (const char* text : {"Roll up!", "Five prizes.", "Spin for 250?"})
            offer.m_Lines.emplace_back(text, CharacterCatalogue::CHARACTER_ID::TOMBOLA, false, CharacterDialogue::NAV_INFO::OK, true);
        int heard = -1;
        IShopWorld::Get().StartOfferDialogue(offer, [&heard](bool yes) { heard = yes ? 1 : 0; });
        TombolaView* view = TombolaView::Current();
        ASSERT_NE(view, nullptr);
        DialogueBox* own = view->m_DialogueBox.Get();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, DialogueBox::Main()) << "never the main box";
        RunFrame(1.0 / 60.0);
        EXPECT_TRUE(own->IsActive());
        EXPECT_FALSE(m_Box->IsActive());
        EXPECT_EQ(IShopWorld::Get().TombolaDialogueLineIndex(), own->IndexLine());
        own->m_LastChoice = answer;
        own->Close();
        EXPECT_EQ(heard, answer ? 1 : 0);
        EXPECT_EQ(IShopWorld::Get().TombolaDialogueLineIndex(), -1);
        for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
    }
}

// The played daily run's countdown asks every frame whether today's run is in; the game's world
// takes (and logs) today's seed once an opening, not once a frame.
TEST_F(ShopBoxClosingTest, TheDailySeedIsTakenOnceAnOpening)
{
    IShopWorld::Install(nullptr);
    InGameShop& shop = world.CreateObject("leaderboard vendor").AddComponent<InGameShop>();
    shop.SetType(InGameShop::SHOP_TYPE::LEADERBOARD_NPC);
    UpgradeItem daily;
    daily.m_ID = "LEADERBOARD_DAILY_RUN";
    shop.m_SavedItemsInShop.push_back(daily);
    engine::LogCapture log;
    ShopUI_new& screen = ShopUI_new::Get();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        screen.OpenShop(shop);
        screen.m_DialogueState = ShopUI_new::DIALOGUE_STATE::DESCRIPTION;
        screen.m_Selected = 0;
        for (int frame = 0; frame < 30; ++frame) {
            (void)screen.BoxText();
            RunFrame(1.0 / 60.0);
        }
        EXPECT_EQ(log.Count("Daily Run seed: "), opening);
        screen.Reset();
    }
}

} // namespace
