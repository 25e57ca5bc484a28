#include <gtest/gtest.h>

#include "engine/testing/WorldTest.hpp"
#include "engine/ui/Canvas.hpp"
#include "shops/ShopUI_new.hpp"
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

} // namespace
