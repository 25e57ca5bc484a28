/*
 * Builds the prompt widget in a test world, runs real frames and checks which parts are active,
 * where they sit and how often glyphs are loaded. The fixture supplies the control type through a
 * callback that reads one field, so a test changes the input device by writing that field and
 * running another frame. Placement is checked straight after Setup, without a frame, while the
 * checks on words and their layout run one frame first and then compare canvas rectangles.
 */
#include <gtest/gtest.h>

#include "engine/loc/Localization.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "ui/widgets/NavigationInfo.hpp"

namespace {
using Nav = NavigationInfo;
using CT = NavigationInfo::CONTROL_TYPE;
using NI = NavigationInfo::NAV_INFO;
using AV = NavigationInfo::ALIGN_VERTICAL;

class NavigationInfoTest : public engine::test::WorldTest {
protected:
    Nav& Make(NI info)
    {
        Nav& nav = Nav::Build(world.CreateObject("menu"), info);
        // The lambda captures the fixture and reads m_Type on each call, so a later write to
        // m_Type also reaches widgets that are already built.
        nav.m_ControlTypeSource = [this] { return m_Type; };
        return nav;
    }
    CT m_Type = CT::KEYBOARD;
};

TEST_F(NavigationInfoTest, PromptsOrOnScreenButtonsByControlType)
{
    struct Case {
        CT type;
        NI info;
        bool ok, back, yes, no;
    };
    // On a touchscreen the key prompts give way to on-screen buttons, and the yes button follows
    // the confirm prompt. The no button comes only with the pair: BACK alone shows nothing there.
    const Case cases[] = {
        {CT::KEYBOARD, NI::OK_BACK, true, true, false, false},
        {CT::CONTROLLER, NI::OK, true, false, false, false},
        {CT::KEYBOARD, NI::BACK, false, true, false, false},
        {CT::TOUCHSCREEN, NI::OK_BACK, false, false, true, true},
        {CT::TOUCHSCREEN, NI::OK, false, false, true, false},
        {CT::TOUCHSCREEN, NI::BACK, false, false, false, false},
    };
    for (const Case& c : cases) {
        m_Type = c.type;
        Nav& nav = Make(c.info);
        RunFrame(1.0 / 60.0);
        EXPECT_EQ(nav.m_OK->ActiveSelf(), c.ok) << static_cast<int>(c.type) << static_cast<int>(c.info);
        EXPECT_EQ(nav.m_Back->ActiveSelf(), c.back);
        EXPECT_EQ(nav.m_YesMobileButton->ActiveSelf(), c.yes);
        EXPECT_EQ(nav.m_NoMobileButton->ActiveSelf(), c.no);
    }
}

TEST_F(NavigationInfoTest, AlignmentPlacesThePromptsAboveOrBelow)
{
    struct Case {
        NI info;
        AV align;
        float okY, backY;
    };
    // A lone prompt moves 7 units down for BOTTOM or up for TOP, while the pair splits around the
    // centre, confirm at 7 and back at -7. NONE leaves both at 0.
    const Case cases[] = {
        {NI::OK, AV::BOTTOM, -7.0f, 0.0f},
        {NI::OK, AV::TOP, 7.0f, 0.0f},
        {NI::BACK, AV::BOTTOM, 0.0f, -7.0f},
        {NI::OK_BACK, AV::BOTTOM, 7.0f, -7.0f},
        {NI::OK_BACK, AV::NONE, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Nav& nav = Make(NI::OK);
        nav.Setup(c.info, c.align);
        EXPECT_FLOAT_EQ(engine::RectOf(*nav.m_OK).AnchoredPosition().y, c.okY) << static_cast<int>(c.info);
        EXPECT_FLOAT_EQ(engine::RectOf(*nav.m_Back).AnchoredPosition().y, c.backY) << static_cast<int>(c.info);
    }
}

TEST_F(NavigationInfoTest, PluggingInAControllerSwapsTheGlyphsOnTheNextFrame)
{
    Nav& nav = Make(NI::OK_BACK);
    RunFrame(1.0 / 60.0);
    // Taken after the first frame, so the loads needed to set the widget up stay out of the
    // comparison.
    const int loads = nav.m_SymbolLoads;
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(nav.m_SymbolLoads, loads);   // nothing changed
    m_Type = CT::CONTROLLER;
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(nav.m_SymbolLoads, loads + 1);
    EXPECT_EQ(Nav::GlyphName(CT::CONTROLLER, "jump"), "glyph controller jump");
    // The source still answers CONTROLLER here, so reaching KEYBOARD shows that the forced type
    // wins, and the change costs one more load.
    nav.ForceControlType = true;
    nav.ForcedControlType = CT::KEYBOARD;
    RunFrame(1.0 / 60.0);
    EXPECT_EQ(nav.m_ControlType, CT::KEYBOARD);
    EXPECT_EQ(nav.m_SymbolLoads, loads + 2);
}
} // namespace

namespace {
// Each prompt reads "word [key]": the confirm and back prompts carry their words, side by side.
TEST_F(NavigationInfoTest, PromptsCarryTheirWordsSideBySide)
{
    Nav& nav = Make(NI::OK_BACK);
    RunFrame(1.0 / 60.0);
    struct Prompt {
        const char* name;
        engine::SceneObject* glyph;
        std::string_view term;
    };
    const Prompt prompts[] = {{"ok", nav.m_OK.Get(), "UI_OKAY"}, {"back", nav.m_Back.Get(), "UI_BACK"}};
    engine::Rect spans[2];
    for (size_t i = 0; i < 2; ++i) {
        const Prompt& p = prompts[i];
        ASSERT_TRUE(p.glyph && p.glyph->ActiveSelf()) << p.name;
        engine::SceneObject* word = p.glyph->FindChild(Nav::kWordName);
        ASSERT_NE(word, nullptr) << p.name;
        const auto* label = word->GetComponent<engine::TextLabel>();
        ASSERT_NE(label, nullptr) << p.name;
        EXPECT_TRUE(label->IsEnabled()) << p.name;
        EXPECT_EQ(label->GetText(), engine::Localization::Translate(p.term)) << p.name;
        const engine::Rect g = engine::RectOf(*p.glyph).CanvasRect();
        const engine::Rect w = engine::RectOf(*word).CanvasRect();
        EXPECT_LE(w.x + w.width, g.x) << p.name;   // the word reads before its key
        // The span runs from the word's left edge to the glyph's right edge: a word at 10 and a
        // glyph at 40 that is 12 wide give a width of 42.
        spans[i] = {w.x, g.y, g.x + g.width - w.x, g.height};
    }
    EXPECT_FALSE(spans[0].Overlaps(spans[1]));
    EXPECT_LT(spans[0].x, spans[1].x);   // confirm first, then back
}
} // namespace
