// The end credits: the shared scroll speed, block layout and alignment, the column's layout and
// stop, the thank-you panel's hold and close, and the authored list.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

#include <string>
#include <vector>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "story/credits/Credits.hpp"
#include "story/credits/CreditsBlock.hpp"
#include "story/credits/CreditsInstall.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/screens/CreditsLink.hpp"

namespace {
using A = CreditsBlock::ALIGNMENT;

class CreditsTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        InitializeCurrent();
        SaveContext::SetTranslator([](std::string_view term) {
            if (term == "TEN") return std::string("ABCDEFGHIJ");
            if (term == "TWO_NAMES") return std::string("<color=#FF0000>Ann</color>\nBo");
            return std::string(term);
        });
        m_SavedHeld = Credits::s_SpeedUpHeld;
        m_SavedWidth = CreditsBlock::s_HalfViewWidth;
        Credits::s_SpeedUpHeld = [this] { return held; };
        CreditsBlock::s_HalfViewWidth = [] { return 160.0f; };
        root = &world.CreateObject("Canvas");
        engine::RectOf(*root).SetSizeDelta({320.0f, 180.0f});
    }
    void TearDown() override
    {
        Credits::s_SpeedUpHeld = m_SavedHeld;
        CreditsBlock::s_HalfViewWidth = m_SavedWidth;
        CreditsLink::Install(nullptr);
        SaveContext::SetTranslator(nullptr);
    }

    bool held = false;
    engine::SceneObject* root = nullptr;

private:
    std::function<bool()> m_SavedHeld;
    std::function<float()> m_SavedWidth;
};

TEST_F(CreditsTest, SpeedEasesTowardTheHeldAndReleasedTargets)
{
    struct Frame {
        bool held, slow;
        float speed;
    };
    Credits::CurrentScrollSpeed = 123.0f;
    engine::SceneObject& o = root->CreateChild("column");
    Credits& column = o.AddComponent<Credits>();
    column.StartScroll();   // a speed-up left from before does not carry into the start
    EXPECT_FLOAT_EQ(Credits::CurrentScrollSpeed, 50.0f);
    const std::vector<Frame> frames = {
        {true, false, 65.0f},       // a tenth of the way to 200
        {true, true, 78.5f},        // held wins over the slow target
        {false, false, 64.25f},     // half of the way back to 50
        {false, true, 42.125f},     // the slow target is 20
        {false, true, 31.0625f},
        {true, true, 47.95625f},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        held = frames[i].held;
        EXPECT_FLOAT_EQ(Credits::GetScrollSpeed(frames[i].slow), frames[i].speed) << "frame " << i;
    }
    // The digging log asks through the link and moves the same shared speed.
    CreditsInstall::InstallLinks();
    held = false;
    EXPECT_FLOAT_EQ(CreditsLink::GetScrollSpeed(true), 33.978125f);
    EXPECT_FLOAT_EQ(Credits::CurrentScrollSpeed, 33.978125f);
}

TEST_F(CreditsTest, BlockDecorationAndHeaderFollowAlignment)
{
    struct Case {
        A alignment;
        float width, middle, headerX;
        bool leftEnd, rightEnd;
        engine::HorizontalAlignment header, names;
    };
    using H = engine::HorizontalAlignment;
    // Ten characters: 90 centred, 90 + 16 + 48 at a side; the name column is 240 wide.
    const Case cases[] = {
        {A::centered, 90.0f, 0.0f, 0.0f, true, true, H::CENTER, H::CENTER},
        {A::left, 154.0f, 77.0f - 120.0f - 32.0f, -75.0f - 120.0f + 77.0f, false, true, H::RIGHT, H::LEFT},
        {A::right, 154.0f, 16.0f + 120.0f - 77.0f + 16.0f, 75.0f + 120.0f - 77.0f, true, false, H::LEFT, H::RIGHT},
    };
    for (const Case& c : cases) {
        CreditsBlock& b = CreditsBlock::Build(*root, "block");
        b.SetAlignment(c.alignment);
        b.SetNames("NAMES");
        b.SetHeader("TEN");
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_FLOAT_EQ(b.decorationMiddle->GetRect().SizeDelta().x, c.width);
        EXPECT_FLOAT_EQ(b.decorationMiddle->GetRect().AnchoredPosition().x, c.middle);
        EXPECT_FLOAT_EQ(b.decorationEndLeft->GetRect().AnchoredPosition().x, c.middle - c.width / 2.0f);
        EXPECT_FLOAT_EQ(b.decorationEndRight->GetRect().AnchoredPosition().x, c.middle + c.width / 2.0f);
        EXPECT_FLOAT_EQ(b.headerAnchor->AnchoredPosition().x, c.headerX);
        EXPECT_EQ(b.decorationEndLeft->GetObject().ActiveSelf(), c.leftEnd);
        EXPECT_EQ(b.decorationEndRight->GetObject().ActiveSelf(), c.rightEnd);
        EXPECT_EQ(b.headerText->GetHorizontalAlignment(), c.header);
        EXPECT_EQ(b.headerTextShadow->GetHorizontalAlignment(), c.header);
        EXPECT_EQ(b.headerText->GetVerticalAlignment(), engine::VerticalAlignment::BOTTOM);
        EXPECT_EQ(b.nameText->GetHorizontalAlignment(), c.names);
        EXPECT_EQ(b.nameText->GetVerticalAlignment(), engine::VerticalAlignment::TOP);
        EXPECT_EQ(b.headerText->GetText(), "ABCDEFGHIJ");
    }
}

TEST_F(CreditsTest, BlockSitsInsideTheScreenEdgeItIsAlignedTo)
{
    struct Case {
        A alignment;
        float x;
    };
    // Half view 160, names 240 wide, 16 + edge padding 16 inside the edge; centred keeps its place.
    for (const Case& c : {Case{A::right, 8.0f}, Case{A::left, -8.0f}, Case{A::centered, 33.0f}}) {
        CreditsBlock& b = CreditsBlock::Build(*root, "block");
        b.RectTransform()->SetAnchoredPosition({33.0f, 7.0f});
        b.SetAlignment(c.alignment);
        EXPECT_FLOAT_EQ(b.RectTransform()->AnchoredPosition().x, c.x) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(b.RectTransform()->AnchoredPosition().y, 7.0f);
    }
}

TEST_F(CreditsTest, TemplateTextsStayAndShadowsLoseColourTags)
{
    CreditsBlock& fixed = CreditsBlock::Build(*root, "fixed");
    fixed.notLocalized = true;
    fixed.headerText->SetText("Abc");
    fixed.SetHeader("TEN");
    EXPECT_EQ(fixed.headerText->GetText(), "Abc");
    EXPECT_FLOAT_EQ(fixed.decorationMiddle->GetRect().SizeDelta().x, 3 * 8.0f + 10.0f);

    CreditsBlock& tagged = CreditsBlock::Build(*root, "tagged");
    tagged.removeTagsForShadow = true;
    tagged.SetNames("TWO_NAMES");
    EXPECT_EQ(tagged.nameText->GetText(), "<color=#FF0000>Ann</color>\nBo");
    EXPECT_EQ(tagged.nameTextShadow->GetText().find("<color="), std::string::npos);
}

TEST_F(CreditsTest, ColumnStacksBlocksThenStopsOnceTheLegalLineLeavesTheTop)
{
    CreditsInstall::CreditsData data;
    data.blocks = {{"TEN", "TWO_NAMES"}, {"TEN", "TWO_NAMES"}};
    data.legalLine = "LEGAL";
    Credits& column = CreditsInstall::BuildColumn(*root, data);
    column.GetObject().SetActive(true);   // lays the column out
    // Header 11 high at +2 (13 above), names two lines at -6 (28 below), 50 between blocks.
    ASSERT_EQ(column.scrollingCreditsBlocks.size(), 2u);
    EXPECT_FLOAT_EQ(column.scrollingCreditsBlocks[0]->RectTransform()->AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(column.scrollingCreditsBlocks[1]->RectTransform()->AnchoredPosition().y, -(28.0f + 50.0f + 13.0f));
    EXPECT_FLOAT_EQ(column.legalLine->AnchoredPosition().y, -91.0f - 78.0f - 14.0f);
    EXPECT_TRUE(column.legalLine->GetObject().ActiveSelf());

    column.StartScroll();
    int frames = 0;
    while (column.IsScrolling() && frames < 100) {
        column.StepFrame(1.0f);
        ++frames;
    }
    // 50 a frame: off the top once the content passes 183 + 180 + 32.
    EXPECT_EQ(frames, 8);
    EXPECT_FALSE(column.GetObject().ActiveSelf());
}

TEST_F(CreditsTest, ThankYouRisesHoldsClosesAndHoldsAgain)
{
    Credits& panel = CreditsInstall::BuildThankYou(*root, {});
    panel.GetObject().SetActive(true);
    panel.mask->SetSizeDelta({30.0f, 40.0f});
    panel.StartScroll();
    int frames = 0;
    while (panel.m_ThankYouHoldTimer == 0 && frames < 1000) {
        panel.StepFrame(0.25f);
        ++frames;
    }
    EXPECT_FLOAT_EQ(panel.rectTransform->AnchoredPosition().y, 90.0f);   // half the parent's height
    struct Phase {
        int frames;
        bool shrinking, scrolling;
        float maskWidth;
    };
    // 100 frames held, 20 frames at 1.5 to close the 30-wide mask, one more to see it shut, 25 held
    // (the shrink is over then, so a second start does not find the mask closing).
    const Phase phases[] = {{99, false, true, 30.0f}, {1, true, true, 30.0f}, {20, true, true, 0.0f},
                            {1, false, true, 0.0f},  {24, false, true, 0.0f}, {1, false, false, 0.0f}};
    for (const Phase& p : phases) {
        for (int i = 0; i < p.frames; ++i) panel.StepFrame(0.25f);
        frames += p.frames;
        EXPECT_EQ(panel.m_ShrinkMask, p.shrinking) << frames;
        EXPECT_EQ(panel.IsScrolling(), p.scrolling) << frames;
        EXPECT_FLOAT_EQ(panel.mask->SizeDelta().x, p.maskWidth) << frames;
    }
    EXPECT_FALSE(panel.GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(panel.rectTransform->AnchoredPosition().y, 90.0f);
}

TEST_F(CreditsTest, ThankYouColourCyclesAndHoldsAtEachEnd)
{
    Credits& panel = CreditsInstall::BuildThankYou(*root, {});
    panel.GetObject().SetActive(true);
    EXPECT_EQ(panel.thankYouText->GetColor(), (engine::Color{147.0f / 255.0f, 38.0f / 255.0f, 147.0f / 255.0f, 1.0f}));
    panel.UpdateColorCycle(0.5f);   // 62.5
    EXPECT_FLOAT_EQ(panel.colShift, 62.5f);
    panel.UpdateColorCycle(0.5f);   // past 108: held there, turned round
    EXPECT_FLOAT_EQ(panel.colShift, 108.0f);
    EXPECT_EQ(panel.dir, -1);
    EXPECT_EQ(panel.holdTimer, 15);
    for (int i = 0; i < 15; ++i) panel.UpdateColorCycle(0.5f);
    EXPECT_FLOAT_EQ(panel.colShift, 108.0f);
    panel.UpdateColorCycle(0.2f);
    EXPECT_FLOAT_EQ(panel.colShift, 83.0f);
    EXPECT_FLOAT_EQ(panel.thankYouText->GetColor().g, (83.0f + 38.0f) / 255.0f);
}

TEST(CreditsDataTest, AuthoredListAndBadFiles)
{
    const CreditsInstall::CreditsData ok = CreditsInstall::ParseCreditsData(
        R"({"blocks":[{"header":"H1","names":"N1"},{"names":"orphan"},{"header":"H2"}],"legalLine":"L","thankYou":"T"})", "t");
    ASSERT_EQ(ok.blocks.size(), 2u);   // a block without a header is left out
    EXPECT_EQ(ok.blocks[1].header, "H2");
    EXPECT_EQ(ok.legalLine, "L");
    EXPECT_EQ(ok.thankYou, "T");
    for (const char* bad : {"[1,2]", "{not json", ""}) EXPECT_TRUE(CreditsInstall::ParseCreditsData(bad, "bad").blocks.empty()) << bad;
    // The shipped list has its blocks, each with a header term.
    const CreditsInstall::CreditsData shipped = CreditsInstall::LoadCreditsData();
    EXPECT_GE(shipped.blocks.size(), 5u);
    EXPECT_FALSE(shipped.thankYou.empty());
}

// The cards' file: each card's fields as authored, defaults for what it leaves out; a file that does
// not parse, or a card with no time to show, is named and keeps the defaults.
TEST(CreditsDataTest, CardsAsAuthoredAndBadFiles)
{
    const CreditsInstall::CardsData ok = CreditsInstall::ParseCardsData(
        R"({"logo": {"sprite": "s", "position": [1, 2], "size": [30, 40], "seconds": 5},
            "flybyTitle": {"fontSize": 20}})", "t");
    EXPECT_EQ(ok.logo.sprite, "s");
    EXPECT_FLOAT_EQ(ok.logo.position.y, 2.0f);
    EXPECT_FLOAT_EQ(ok.logo.size.x, 30.0f);
    EXPECT_FLOAT_EQ(ok.logo.seconds, 5.0f);
    EXPECT_FLOAT_EQ(ok.flybyTitle.fontSize, 20.0f);
    EXPECT_FLOAT_EQ(ok.flybyTitle.seconds, CreditsInstall::CardData{}.seconds) << "left out: the default";
    struct Bad {
        const char* text;
        const char* logged;
    };
    for (const Bad& bad : {Bad{"{not json", "credits cards bad: "}, Bad{"[1]", "not an object"},
                           Bad{R"({"overlay": {"seconds": 0}})", "overlay wants seconds above 0"}}) {
        SCOPED_TRACE(bad.text);
        engine::LogCapture log;
        const CreditsInstall::CardsData cards = CreditsInstall::ParseCardsData(bad.text, "bad");
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, bad.logged));
        EXPECT_GT(cards.overlay.seconds, 0.0f) << "a card always goes away again";
    }
    EXPECT_GT(CreditsInstall::LoadCardsData().overlay.seconds, 0.0f);
}

} // namespace
