/*
 * Builds the in-game canvas with UICanvas::Build beside a camera controller and checks how its
 * display slides, sits, hides and answers the escape key. Many tests go in through the links and
 * hooks that the items, the death sequence, the maze and the stage use, then read the effect off
 * the canvas. The fixture stops game time, so slides run on real time one counted frame after
 * another, while the swipe tests start it again. Routing, time scale and screen size are static
 * and reset in TearDown; a test that changes other static state has to put it back itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/SpriteAtlas.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "save/SaveTestSupport.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/text/TextComponent.hpp"
#include "items/ItemsLinks.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/HealthBarObject.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/MinigamePauseLink.hpp"
#include "ui/UICanvas.hpp"
#include "ui/popups/AchievementBox.hpp"
#include "ui/UiInstall.hpp"
#include "ui/endrun/DeathSequenceBackground.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/endrun/RunEndReport.hpp"
#include "ui/hud/ComboCuirassBar.hpp"
#include "ui/hud/UIElementPositionning.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
// The frame counts in the tests rest on this length: a slide of twenty steps or a glide of 20
// frames is counted in sixtieths of a second.
constexpr double kHudFrame = 1.0 / 60.0;

class UICanvasHudTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        // The canvas works from saved settings such as kHideHudKey and kIosUiKey, so the store is
        // made ready before it is built, and no test starts with another's choices.
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::SceneObject& camObject = world.CreateObject("Main Camera");
        m_Camera = &camObject.AddComponent<CameraController>();
        engine::SceneObject& root = world.CreateObject("Canvas game");
        m_Canvas = &UICanvas::Build(root);
        engine::Time::SetTimeScale(0.0);   // the slide runs on real time
        // One frame passes before the test body. Its length is the last frame's time that a slide
        // uses for its first step when it is requested straight away.
        RunFrame(kHudFrame);
    }
    void TearDown() override
    {
        engine::Time::SetTimeScale(1.0);
        engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
        // Tests fill the routing with lambdas that capture their locals by reference. Clearing it
        // here drops them even when an ASSERT ended the test before its own clean-up.
        UICanvas::Routing() = {};
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(kHudFrame);
    }
    // Where the piece stands now, to be held against GetPosition, which gives where it should end
    // up.
    static engine::Vec2 At(UIElementPositionning* p) { return engine::RectOf(p->GetObject()).AnchoredPosition(); }

    CameraController* m_Camera = nullptr;
    UICanvas* m_Canvas = nullptr;
};

TEST_F(UICanvasHudTest, CanvasFillsTheItemsAndHealthBarLinks)
{
    EXPECT_EQ(UICanvas::UI(), m_Canvas);
    EXPECT_EQ(ItemsCanvasLink::Current(), m_Canvas);
    ASSERT_NE(HealthBarLink::Current(), nullptr);
    EXPECT_EQ(HealthBarLink::Current()->PlayerHealthBar(), &m_Canvas->m_HealthBar->Bar());
    EXPECT_EQ(HealthBarLink::Current()->BossHealthBar(), &m_Canvas->m_BossHealthBar->Bar());
}

// The items' question about a special food is answered from the player bar, by suffix or whole id;
// the shells then stop ordinary food from being bought.
TEST_F(UICanvasHudTest, TheGemCounterShowsAGemLeftOfItsDigitsUntilTheComboBarStandsThere)
{
    UICanvas& canvas = *m_Canvas;
    ASSERT_TRUE(canvas.m_GoldSymbol);
    engine::UiImage& gem = *canvas.m_GoldSymbol;
    EXPECT_EQ(gem.GetObject().Parent(), canvas.m_GoldObject.Get()) << "it moves with the counter";
    EXPECT_TRUE(gem.GetObject().ActiveInHierarchy());
    ASSERT_NE(gem.GetSprite(), nullptr);
    // A drawn stone, not the name's patterned square: clear in its corners, coloured in its middle.
    const engine::Image picture = engine::RegionImage(*gem.GetSprite());
    // With more than 4 pixels across, the corner and the middle read below are different pixels.
    ASSERT_GT(picture.width, 4);
    EXPECT_EQ(picture.PixelAt(0, 0).a, 0.0f);
    EXPECT_GT(picture.PixelAt(picture.width / 2, picture.height / 2).a, 0.0f);
    // Beside the digits, not over them: its right edge is left of where they start.
    const engine::RectTransform& symbol = engine::RectOf(gem.GetObject());
    const engine::RectTransform& digits = engine::RectOf(canvas.m_GoldText->GetObject());
    // The symbol's position is its centre, so half its width is added to reach the right edge; the
    // digits' position is where their text starts.
    EXPECT_LE(symbol.AnchoredPosition().x + symbol.SizeDelta().x * 0.5f, digits.AnchoredPosition().x);
    // The combo cuirass's bar takes its place while it shows.
    canvas.m_ComboCuirassBar->Show();
    EXPECT_FALSE(gem.GetObject().ActiveSelf());
    canvas.m_ComboCuirassBar->Hide();
    EXPECT_TRUE(gem.GetObject().ActiveSelf());
}

TEST_F(UICanvasHudTest, ItemsAskTheBarWhetherASpecialFoodIsOn)
{
    IItemsCanvas* canvas = ItemsCanvasLink::Current();
    ASSERT_EQ(canvas, m_Canvas);
    // The item is never given the canvas or the bar, so a changed answer after SetSpecialFood
    // shows that it looks them up on its own.
    UpgradeItem food;
    food.m_Type = UpgradeItem::TYPE::FOOD;
    EXPECT_FALSE(canvas->IsSpecialFoodActive("ROASTED_BEETLE_SHELLS"));
    EXPECT_TRUE(food.CanPurchaseFood());
    m_Canvas->m_HealthBar->Bar().SetSpecialFood("FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", true);
    EXPECT_TRUE(canvas->IsSpecialFoodActive("ROASTED_BEETLE_SHELLS"));
    EXPECT_TRUE(canvas->IsSpecialFoodActive("FOOD_SPECIAL_ROASTED_BEETLE_SHELLS"));
    EXPECT_FALSE(canvas->IsSpecialFoodActive("TEARS"));
    EXPECT_FALSE(food.CanPurchaseFood());
    // Switching the food off under the same id must lift the ban again.
    m_Canvas->m_HealthBar->Bar().SetSpecialFood("FOOD_SPECIAL_ROASTED_BEETLE_SHELLS", false);
    EXPECT_TRUE(food.CanPurchaseFood());
}

TEST_F(UICanvasHudTest, TheDeathSequenceReachesTheCanvasPanelThroughItsLink)
{
    ASSERT_NE(m_Canvas->m_EndOfRunPanel.Get(), nullptr);
    EXPECT_FALSE(m_Canvas->m_EndOfRunPanel->GetObject().ActiveSelf());
    EXPECT_EQ(&DeathCanvasLink::Current(), &m_Canvas->m_DeathCanvas);
    DeathCanvasLink::Current().ShowEndOfRunPanel();
    EXPECT_TRUE(m_Canvas->m_EndOfRunPanel->GetObject().ActiveSelf());
    // The background is the canvas's own.
    DeathCanvasLink::Current().SetFillAlpha(0.25f);
    ASSERT_NE(m_Canvas->m_DeathSequenceBackground.Get(), nullptr);
    EXPECT_FLOAT_EQ(m_Canvas->m_DeathSequenceBackground->m_Fill->GetColor().a, 0.25f);
    // The hero's landing slides the display through the canvas, not the recorder.
    const int recorded = HeroHudLink::Recorder().slides;
    EXPECT_EQ(&HeroHudLink::Current(), &m_Canvas->m_HeroHud);
    int calls = 0;
    HeroHudLink::Current().SlideHud(true, true, [&] { ++calls; });
    // A slide calls back on the 20th frame after its request, so 21 frames leave one to spare.
    Frames(21);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(HeroHudLink::Recorder().slides, recorded);
}

TEST_F(UICanvasHudTest, SlideIsFullAfterTwentySixtiethsAndCallsBackOnTheNextFrame)
{
    int calls = 0;
    // The request itself takes the first twentieth, with the last frame's time.
    m_Canvas->SlideHud(true, [&] { ++calls; });
    // The request is step 1 and these frames are steps 2 to 20, so every piece stands exactly on
    // its target. The callback and the change of m_HudIsInside wait for one more frame and then
    // happen together.
    Frames(19);
    for (UIElementPositionning* p : m_Canvas->GetUIElementPositionings()) {
        ASSERT_NE(p, nullptr);
        const engine::Vec2 target = p->GetPosition(true);
        EXPECT_FLOAT_EQ(At(p).x, target.x) << p->GetObject().Name();
        EXPECT_FLOAT_EQ(At(p).y, target.y) << p->GetObject().Name();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(m_Canvas->m_HudIsInside);   // still the side it started from
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m_Canvas->m_HudIsInside);
    EXPECT_FALSE(m_Canvas->IsSliding());
}

TEST_F(UICanvasHudTest, SlideToTheCurrentSideIsANoOpUnlessForced)
{
    struct Case {
        bool force;
        int calls;
    };
    // Both rows ask for the side the display is already on. Without force the request is dropped
    // along with its callback, which is not called even later, so a caller that waits for the
    // callback must pass force or check the side first.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        int calls = 0;
        m_Canvas->SlideHud(m_Canvas->m_HudIsInside, [&] { ++calls; }, c.force);
        EXPECT_EQ(m_Canvas->IsSliding(), c.force);
        Frames(25);
        EXPECT_EQ(calls, c.calls) << "force " << c.force;
    }
}

TEST_F(UICanvasHudTest, ASecondSlideDropsTheFirstCallback)
{
    int first = 0;
    int second = 0;
    m_Canvas->SlideHud(true, [&] { ++first; });
    // Five frames are a quarter of the slide. m_HudIsInside changes only at the end, so it is
    // still false here.
    Frames(5);
    // The display still counts as outside, so going back out needs force.
    m_Canvas->SlideHud(false, [&] { ++second; });
    // The refused request changed nothing: the display is still on its way in.
    EXPECT_EQ(m_Canvas->m_HudShouldBeInside, true);
    m_Canvas->SlideHud(false, [&] { ++second; }, true);
    Frames(30);
    EXPECT_EQ(first, 0);
    // Two requests carried this callback and it ran once, so the refused one was not kept for
    // later. The first slide's callback is lost too, since the forced slide replaced it.
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(m_Canvas->m_HudIsInside);
    UIElementPositionning* bar = m_Canvas->m_HealthBarPositioning.Get();
    EXPECT_FLOAT_EQ(At(bar).x, bar->GetPosition(false).x);
}

TEST_F(UICanvasHudTest, AnchorsAtTheLeftEdgeAndOffScreen)
{
    // WIDTH is half the view, so the view's half height is 240 x 270 / 480 = 135. The left edge
    // lies at -240 and the top edge at 135, which puts the piece at -240 + 19 = -221 and 135 - 10
    // = 125. Outside, the offset is added: -221 - 110 = -331.
    m_Camera->WIDTH = 240.0f;
    m_Camera->m_ScreenRatio = 270.0f / 480.0f;
    UIElementPositionning& p = world.CreateObject("element").AddComponent<UIElementPositionning>();
    p.left = 19.0f;
    p.top = 10.0f;
    p.outsideOffset = {-110.0f, 0.0f};
    EXPECT_FLOAT_EQ(p.GetPosition(true).x, -221.0f);
    EXPECT_FLOAT_EQ(p.GetPosition(false).x, -331.0f);
    EXPECT_FLOAT_EQ(p.GetPosition(true).y, 125.0f);
    // A margin of -1 means that side is not used, and the opposite one counts instead: 240 - 30 =
    // 210 from the right, -135 + 5 = -130 from the bottom.
    p.left = -1.0f;
    p.right = 30.0f;
    p.top = -1.0f;
    p.bottom = 5.0f;
    EXPECT_FLOAT_EQ(p.GetPosition(true).x, 210.0f);
    EXPECT_FLOAT_EQ(p.GetPosition(true).y, -130.0f);
}

TEST_F(UICanvasHudTest, HealthBarOutsideDistanceFollowsThePips)
{
    struct Case {
        int pips;
        bool touch;
        float outsideX;
        float left;
    };
    // Up to 8 pips the offset stays at -110; 12 pips need 56 units more, giving -166. The touch
    // layout moves the bar 56 - 19 = 37 units inward, and the offset grows by the same 37 to -203.
    // The hidden bar so ends at one spot in both layouts: 19 - 166 = 56 - 203 = -147 from the
    // edge.
    for (const Case c : {Case{3, false, -110.0f, 19.0f}, Case{8, false, -110.0f, 19.0f}, Case{12, false, -166.0f, 19.0f},
                         Case{12, true, -203.0f, 56.0f}}) {
        SaveManager::SetInt(UICanvas::kIosUiKey, c.touch ? 1 : 0);
        m_Canvas->m_HealthBar->Bar().SetPermPips(c.pips);
        // Neither the saved layout key nor the new pip count is enough for this check on its own;
        // this call works out the margins and offsets from both.
        m_Canvas->UpdateLeftSideHUDHorizontalPositionings();
        EXPECT_FLOAT_EQ(m_Canvas->m_HealthBarPositioning->outsideOffset.x, c.outsideX) << c.pips << " pips";
        EXPECT_FLOAT_EQ(m_Canvas->m_HealthBarPositioning->left, c.left);
        // The pause button shares the bar's offset, so the two leave the screen by the same
        // distance.
        EXPECT_FLOAT_EQ(m_Canvas->m_PauseButtonPositioning->outsideOffset.x, c.outsideX);
    }
}

TEST_F(UICanvasHudTest, ToggleHudHidesThePiecesAndRemembersTheChoice)
{
    m_Canvas->ToggleHUD(false);
    EXPECT_FALSE(m_Canvas->m_HealthBar->GetObject().ActiveSelf());
    EXPECT_FALSE(m_Canvas->m_GoldObject->ActiveSelf());
    EXPECT_FALSE(m_Canvas->m_PlayerUIRightSide->ActiveSelf());
    // The key stores the opposite of the argument: hiding the display saves 1, showing it saves 0.
    EXPECT_EQ(SaveManager::GetInt(UICanvas::kHideHudKey), 1);
    m_Canvas->ToggleHUD(true);
    EXPECT_TRUE(m_Canvas->m_GoldObject->ActiveSelf());
    EXPECT_EQ(SaveManager::GetInt(UICanvas::kHideHudKey), 0);
}

// The message box is drawn last, over the title's logo and prompt and over the pause menu.
TEST_F(UICanvasHudTest, TheMessageBoxDrawsOverTheTitleAndThePauseMenu)
{
    const int box = m_Canvas->m_GenericMessagePopup->GetObject().SiblingIndex();
    EXPECT_GT(box, m_Canvas->m_TitleScreen->GetObject().SiblingIndex());
    EXPECT_GT(box, m_Canvas->m_PauseMenu->SiblingIndex());
    // Siblings draw in order, the highest index on top. The box must be the very last child, so a
    // piece added to the canvas after it fails here.
    EXPECT_EQ(box, m_Canvas->GetObject().ChildCount() - 1);
}

TEST_F(UICanvasHudTest, EscapeRouting)
{
    // The first five flags set the scene before the key press; the last three are what must have
    // changed after it.
    struct Case {
        const char* name;
        bool quitPopupOpen;
        bool paused;
        bool canPause;
        bool achievementBox;
        bool canCloseAnyMenu;
        // Expected:
        bool popupClosed;
        bool pausedAfter;
        bool boxClosed;
    };
    // One press closes the quit pop-up and goes no further, so the game behind it stays paused.
    // The achievement box is different: the same press closes it and also unpauses. While menus
    // may not close, a press leaves both the pop-up and the pause as they are.
    const Case cases[] = {
        {"quit pop-up closes, game stays paused", true, true, true, false, true, true, true, false},
        {"quit pop-up stays when menus may not close", true, true, true, false, false, false, true, false},
        {"paused: unpause", false, true, true, false, true, false, false, false},
        {"paused, menus may not close: stays", false, true, true, false, false, false, true, false},
        {"running: pause", false, false, true, false, true, false, true, false},
        {"running, pause refused", false, false, false, false, true, false, false, false},
        {"achievement box closes, pause refused while it is up", false, false, false, true, true, false, false, true},
        {"achievement box closes and the game unpauses", false, true, true, true, true, false, false, true},
    };
    // The routing is wired to these locals: the queries read them and the actions write them, so
    // the outcome of a press is read straight from the variables.
    for (const Case& c : cases) {
        bool popupOpen = c.quitPopupOpen;
        bool paused = c.paused;
        bool boxOpen = c.achievementBox;
        CanvasRouting& r = UICanvas::Routing();
        r.hasStage = [] { return true; };
        r.isPaused = [&] { return paused; };
        r.canPause = [&] { return c.canPause; };
        r.pause = [&] { paused = true; };
        r.unpause = [&] { paused = false; };
        r.isQuitPopupOpen = [&] { return popupOpen; };
        r.closeQuitPopup = [&] { popupOpen = false; };
        r.isAchievementBoxActive = [&] { return boxOpen; };
        r.closeAchievementBox = [&] { boxOpen = false; };
        m_Canvas->ProcessEscOrOptionsKey(true, c.canCloseAnyMenu);
        // True only for a pop-up that was open before and is closed now; a row that starts without
        // one expects false.
        EXPECT_EQ(!popupOpen && c.quitPopupOpen, c.popupClosed) << c.name;
        EXPECT_EQ(paused, c.pausedAfter) << c.name;
        EXPECT_EQ(!boxOpen && c.achievementBox, c.boxClosed) << c.name;
        // The lambdas refer to locals that end with this pass of the loop, so they must go first.
        r = {};
    }
}

// A minigame with its own exit takes the pause key: its pop-up opens, once, and nothing pauses.
TEST_F(UICanvasHudTest, EscapeInAMinigameWithItsOwnExitOpensTheExitPopup)
{
    bool paused = false;
    CanvasRouting& r = UICanvas::Routing();
    r.hasStage = [] { return true; };
    r.isPaused = [&] { return paused; };
    r.canPause = [] { return true; };
    r.pause = [&] { paused = true; };
    // The routing would allow a pause here, so only this answer can stand in its way.
    MinigamePauseLink::Get().quitPopupOnPause = [] { return true; };
    GenericMessagePopup& popup = *m_Canvas->m_GenericMessagePopup;
    ASSERT_FALSE(popup.IsShowing());
    m_Canvas->ProcessEscOrOptionsKey(true, true);
    EXPECT_TRUE(popup.IsShowing());
    EXPECT_FALSE(paused);
    // TearDown clears the routing but not this link, which is static as well, so the test empties
    // it itself.
    MinigamePauseLink::Get().quitPopupOnPause = nullptr;
    r = {};
}
} // namespace

namespace {
class BossBarTest : public UICanvasHudTest {};

TEST_F(BossBarTest, NegativeHealthShowsAnEmptyBarAndAHiddenHudKeepsItTransparent)
{
    m_Canvas->ShowBossHealthBar();
    EXPECT_TRUE(m_Canvas->m_BossHealthBar->GetObject().ActiveSelf());
    // Four slots give four pips, the count checked below.
    m_Canvas->UpdateBossHealthTotalSlots(4, 0, 4);
    HealthBar& bar = m_Canvas->m_BossHealthBar->Bar();
    ASSERT_EQ(bar.Pips().size(), 4u);
    // The pips' sprite names, in order, stand for the bar's look, so two states can be compared
    // without naming a sprite.
    auto sprites = [&] {
        std::vector<std::string> out;
        for (const auto& pip : bar.Pips()) out.push_back(pip->m_Sprite);
        return out;
    };
    m_Canvas->UpdateBossHealthBar(0);
    const std::vector<std::string> empty = sprites();
    // The bar is filled between the two empty states; otherwise an update to -3 that did nothing
    // would pass as well.
    m_Canvas->UpdateBossHealthBar(8);
    EXPECT_NE(sprites(), empty);
    m_Canvas->UpdateBossHealthBar(-3);
    EXPECT_EQ(sprites(), empty);
    m_Canvas->HideBossHealthBar();
    EXPECT_FALSE(m_Canvas->m_BossHealthBar->GetObject().ActiveSelf());

    SaveManager::SetInt(UICanvas::kHideHudKey, 1);
    // With the display hidden, showing the bar still activates its object and only the group's
    // alpha keeps it unseen. ActiveSelf alone therefore does not tell whether a player sees the
    // bar.
    m_Canvas->ShowBossHealthBar();
    EXPECT_TRUE(m_Canvas->m_BossHealthBar->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(m_Canvas->m_BossHealthBar->GetObject().GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
}

// A shown boss bar is seen: its row of pips lies inside the screen, centred across it, in its top
// part (it once stood above the top edge).
TEST_F(BossBarTest, ItsRowOfPipsStandsInsideTheScreenCentredNearTheTop)
{
    m_Canvas->ShowBossHealthBar();
    m_Canvas->UpdateBossHealthTotalSlots(12, 0, 12);
    Frames(2);
    const engine::Rect screen = engine::RectOf(m_Canvas->GetObject()).CanvasRect();
    const HealthBar& bar = m_Canvas->m_BossHealthBar->Bar();
    ASSERT_EQ(bar.Pips().size(), 12u);
    // The two start at opposite extremes, left at the screen's right edge and right at its left
    // edge, so the first pip replaces both.
    float left = screen.Max().x;
    float right = screen.x;
    for (const auto& pip : bar.Pips()) {
        ASSERT_TRUE(pip->m_Object);
        const engine::Rect r = engine::RectOf(*pip->m_Object).CanvasRect();
        EXPECT_GE(r.x, screen.x);
        EXPECT_LE(r.Max().x, screen.Max().x);
        // Here y grows upward, so the top half begins at the screen's y plus half its height.
        EXPECT_GE(r.y, screen.y + screen.height * 0.5f) << "in the top half";
        EXPECT_LE(r.Max().y, screen.Max().y);
        left = std::min(left, r.x);
        right = std::max(right, r.Max().x);
    }
    // The middle of the row, from its outermost edges, may lie up to 12 units off the screen's
    // centre.
    EXPECT_NEAR((left + right) * 0.5f, screen.x + screen.width * 0.5f, 12.0f);
}
} // namespace

namespace {
class SwipeTest : public UICanvasHudTest {
protected:
    // SwipeObject is null once a swipe has ended, so this may be called only while one is running.
    float CoverY() const { return engine::RectOf(*m_Canvas->SwipeObject()).AnchoredPosition().y; }
};

TEST_F(SwipeTest, CoversInTwentyOneStepsThenCallsBackAndUncovers)
{
    // With a half height of 135 the cover starts a full screen below, at -270, and climbs 13 units
    // each fixed step. After 20 steps it is at -270 + 260 = -10; the 21st would carry it to 3, so
    // it stops at 0.
    m_Camera->WIDTH = 240.0f;
    m_Camera->HEIGHT = 135.0f;
    // The fixture stopped game time, and the cover moves in fixed steps of it.
    engine::Time::SetTimeScale(1.0);
    int calls = 0;
    m_Canvas->SwipeScreen([&] { ++calls; }, true, 13.0f, 0.35f);
    ASSERT_NE(m_Canvas->SwipeObject(), nullptr);
    EXPECT_FLOAT_EQ(CoverY(), -270.0f);
    StepFixed(20);
    EXPECT_FLOAT_EQ(CoverY(), -10.0f);
    StepFixed(1);
    EXPECT_FLOAT_EQ(CoverY(), 0.0f);
    // Reaching the top does not call back yet; the cover first holds for the 0.35 seconds passed
    // above.
    EXPECT_EQ(calls, 0);
    // The cap on frames turns a swipe that never ends into a failed check instead of a hang.
    for (int i = 0; i < 120 && m_Canvas->SwipeObject(); ++i) RunFrame(kHudFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_Canvas->SwipeObject(), nullptr);
}

TEST_F(SwipeTest, ANewSwipeDropsTheRunningOnesCallback)
{
    m_Camera->HEIGHT = 135.0f;
    engine::Time::SetTimeScale(1.0);
    int first = 0;
    int second = 0;
    m_Canvas->SwipeScreen([&] { ++first; }, true, 13.0f, 0.35f);
    // 21 steps cover the screen, so the first swipe has 4 steps of its hold behind it and its
    // callback is still due.
    StepFixed(25);   // covered and holding
    m_Canvas->SwipeScreen([&] { ++second; }, false, 10.0f, 0.1f);
    for (int i = 0; i < 200 && m_Canvas->SwipeObject(); ++i) RunFrame(kHudFrame);
    // The replaced swipe never calls back, not even late, so work that must happen cannot depend
    // on a swipe's callback alone.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m_Canvas->SwipeObject(), nullptr);
}
} // namespace

namespace {
// Switching the touch layout on glides the left column from 19 to 56 units off the edge, a fifth of
// the remaining way each frame and snapping within half a unit, and fades the pause button in;
// switching it off glides back and fades the button out.
TEST_F(UICanvasHudTest, TheTouchLayoutGlidesTheColumnAndFadesThePauseButton)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();   // the canvas's frame runs in a stage
    m_Canvas->SlideHud(true);
    Frames(25);
    ASSERT_TRUE(m_Canvas->m_HudIsInside);
    UIElementPositionning* bar = m_Canvas->m_HealthBarPositioning.Get();
    const float halfWidth = m_Camera->WIDTH;
    struct Case {
        bool touch;
        float from;
        float to;
        float fadeTarget;
    };
    // The rows depend on their order: the second starts at 56, where the first left the column.
    for (const Case c : {Case{true, 19.0f, 56.0f, 1.0f}, Case{false, 56.0f, 19.0f, 0.0f}}) {
        SCOPED_TRACE(c.touch ? "touch on" : "touch off");
        // The screen's left edge is at -WIDTH, so a margin of 19 puts the bar at 19 - WIDTH.
        ASSERT_FLOAT_EQ(At(bar).x, c.from - halfWidth);
        m_Canvas->ToggleIOSUI(c.touch);
        EXPECT_EQ(SaveManager::GetInt(UICanvas::kIosUiKey), c.touch ? 1 : 0);
        // The fade has its target at once, while the column still has its whole way to go.
        EXPECT_FLOAT_EQ(m_Canvas->m_PauseButtonFade->TargetAlpha(), c.fadeTarget);
        float expected = c.from - halfWidth;
        const float target = c.to - halfWidth;
        int frames = 0;
        while (m_Canvas->m_ShouldAdjustForPauseButton && frames < 60) {
            Frames(1);
            ++frames;
            // The test repeats the glide by its own arithmetic and compares every frame. Of 37
            // units the first frame covers 7.4 and leaves 29.6, the next leaves 23.7, and so on.
            expected += (target - expected) * 0.2f;
            // Frame 19 leaves 37 x 0.8^19 = 0.53 and goes on; frame 20 leaves 0.43 and snaps to
            // the target. Without the snap the glide would only creep closer.
            if (std::abs(target - expected) < 0.5f) expected = target;
            EXPECT_NEAR(At(bar).x, expected, 1e-3f) << "frame " << frames;
            // The gold counter keeps its 3 units to the right of the bar in every frame, so the
            // column moves as one piece.
            EXPECT_NEAR(At(m_Canvas->m_GoldObjectPositioning.Get()).x - At(bar).x, 3.0f, 1e-3f) << "frame " << frames;
        }
        EXPECT_EQ(frames, 20);   // 37 units: 37 x 0.8^20 is the first below half a unit
        EXPECT_FLOAT_EQ(At(bar).x, target);
        EXPECT_FLOAT_EQ(m_Canvas->m_PauseButtonFade->TargetAlpha(), c.fadeTarget);
    }
}
} // namespace

namespace {
// The maze's white-out hangs under the in-game canvas, and its respawn slides the display.
TEST_F(UICanvasHudTest, TheMazeHangsItsWhiteOutOnTheCanvasAndSlidesTheDisplay)
{
    // Emptied first, so the functions found below are those that InstallLinks puts in.
    MazeLinksAccess::Reset();
    UiInstall::InstallLinks();
    MazeLinks& maze = MazeLinksAccess::Links();
    ASSERT_TRUE(maze.canvasObject);
    ASSERT_TRUE(maze.slideHud);
    EXPECT_EQ(maze.canvasObject(), &m_Canvas->GetObject());
    m_Canvas->SlideHud(true);
    Frames(25);
    // The display must really be inside, because a slide to the side it is already on does nothing
    // and the check after it would then prove nothing.
    ASSERT_TRUE(m_Canvas->m_HudIsInside);
    maze.slideHud(false);
    Frames(25);
    EXPECT_FALSE(m_Canvas->m_HudIsInside);
    maze.slideHud(true);
    Frames(25);
    EXPECT_TRUE(m_Canvas->m_HudIsInside);
    MazeLinksAccess::Reset();
}

// Only a run's first stage reports "start_run", once its levels are asked for, with its fields in order.
TEST_F(UICanvasHudTest, TheRunsFirstStageReportsStartRun)
{
    // Starting from empty links shows that InstallLinks itself supplies the hook.
    StageLinks::Reset();
    UiInstall::InstallLinks();
    ASSERT_TRUE(StageLinks::StageHooks().afterGeneration);
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // The seed is static, so the old value is kept and put back at the end.
    const int savedSeed = GameSessionController::Seed;
    GameSessionController::Seed = 4242;
    RunAnalytics::ClearSentEvents();
    // Stage 2 goes first, so a hook that reported merely on its first call would be caught: the
    // count of 1 below holds either way, but the hook must look at the stage count to stay silent
    // for 3 as well.
    for (int stageCount : {2, 1, 3}) {
        StageLinks::SessionRecord().stageCountInRun = stageCount;
        StageLinks::StageHooks().afterGeneration(stage);
    }
    ASSERT_EQ(RunAnalytics::SentEvents().size(), 1u);
    const AnalyticsEvent& e = RunAnalytics::SentEvents().front();
    EXPECT_EQ(e.name, "start_run");
    std::vector<std::string> keys;
    for (const auto& [key, value] : e.values) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version number", "seed", "armour", "relic keys", "follow slots"}));
    // The values are kept in the order of the keys checked above, so index 1 is the seed, written
    // as text.
    EXPECT_EQ(e.values[1].second, "4242");
    GameSessionController::Seed = savedSeed;
    RunAnalytics::ClearSentEvents();
    StageLinks::Reset();
}

// The stage reaches the canvas through its hooks: the end-of-stage trigger slides the display out,
// and the screenshot routine's changed display settings are applied at once.
TEST_F(UICanvasHudTest, TheStagesHudHooksReachTheCanvas)
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    m_Canvas->SlideHud(true);
    Frames(25);
    ASSERT_TRUE(m_Canvas->m_HudIsInside);
    ASSERT_TRUE(hooks.slideHudOut);
    hooks.slideHudOut();
    Frames(25);
    EXPECT_FALSE(m_Canvas->m_HudIsInside);

    ASSERT_TRUE(hooks.applyHudSettings);
    // Written straight to the store, past ToggleHUD and ToggleIOSUI, so the canvas learns of the
    // change only from the hook.
    SaveManager::SetInt(UICanvas::kHideHudKey, 1);
    SaveManager::SetInt(UICanvas::kIosUiKey, 1);
    hooks.applyHudSettings();
    EXPECT_FALSE(m_Canvas->m_HealthBar->GetObject().ActiveSelf());
    // The margin is 56 at once, but the flag says that the column still has to glide there.
    EXPECT_TRUE(m_Canvas->m_ShouldAdjustForPauseButton);
    EXPECT_FLOAT_EQ(m_Canvas->m_HealthBarPositioning->left, 56.0f);
    SaveManager::SetInt(UICanvas::kHideHudKey, 0);
    SaveManager::SetInt(UICanvas::kIosUiKey, 0);
    hooks.applyHudSettings();
    EXPECT_TRUE(m_Canvas->m_HealthBar->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(m_Canvas->m_HealthBarPositioning->left, 19.0f);
}
} // namespace

namespace {
// The stage asks the canvas whether its screens refuse a pause; the canvas's own answer arrives.
TEST_F(UICanvasHudTest, TheCanvasScreensBlockThePause)
{
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    ASSERT_TRUE(hooks.pauseBlocked);
    EXPECT_FALSE(hooks.pauseBlocked()) << "nothing open";
    // show(true) opens a screen and show(false) undoes it. A screen left open would let the next
    // row pass for the wrong reason, so a new row has to close what it opens.
    struct Case {
        const char* what;
        std::function<void(bool)> show;
        bool blocks;
    };
    UICanvas& ui = *m_Canvas;
    auto showObject = [](engine::SceneObject* o, bool on) {
        if (o) o->SetActive(on);
    };
    // The message pop-up comes last: it stays open a moment after it closes.
    const Case cases[] = {
        {"the end-of-run panel", [&](bool on) { showObject(&ui.m_EndOfRunPanel->GetObject(), on); }, true},
        {"the end tally", [&](bool on) { showObject(&ui.m_EndTally->GetObject(), on); }, true},
        {"the canvas's own achievement box",
         [](bool on) {
             // An ASSERT inside a lambda leaves only the lambda; the loop below carries on to its
             // own check.
             ASSERT_TRUE(AchievementBox::Instance());
             if (on) AchievementBox::Instance()->Open();
             else AchievementBox::Instance()->Close();
         },
         true},
        {"the achievement box",
         [](bool on) {
             UICanvas::Routing().isAchievementBoxActive = on ? std::function<bool()>([] { return true; }) : nullptr;
         },
         true},
        {"the title over the hub", [&](bool on) { showObject(&ui.m_TitleScreen->GetObject(), on); }, true},
        {"the title with the developer's pause menu",
         [&](bool on) {
             // The same title as in the row before, but with this flag on it no longer refuses a
             // pause.
             ui.m_HidePauseMenuForDebug = on;
             showObject(&ui.m_TitleScreen->GetObject(), on);
         },
         false},
        {"a message pop-up",
         [&](bool on) {
             // Nothing is done for false, so the pop-up is left open. That is the other reason why
             // this row has to stay last.
             if (on) ui.m_GenericMessagePopup->Open(GenericMessagePopup::TYPE::QUIT_GAME, "", false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show(true);
        EXPECT_EQ(hooks.pauseBlocked(), c.blocks);
        c.show(false);
    }
    engine::SceneObject& root = m_Canvas->GetObject();
    engine::Destroy(&root);
    // Destroy takes effect with the frame, not at the call, so one must run before the hook is
    // looked at.
    RunFrame(kHudFrame);
    EXPECT_FALSE(StageFlowLinks::LevelHooks().pauseBlocked) << "a destroyed canvas answers no more";
}
} // namespace

namespace {
// On a desktop the touch pause button is hidden, and so is the play button it holds while the game
// is paused: nothing is drawn over the first heart.
TEST_F(UICanvasHudTest, TheTouchPlayButtonStaysHiddenWhilePausedOnADesktop)
{
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    m_Canvas->SlideHud(true);
    Frames(25);
    m_Canvas->OnPauseGame();
    Frames(30);
    engine::SceneObject& play = m_Canvas->m_PlayButton->GetObject();
    ASSERT_TRUE(play.ActiveInHierarchy());   // it answers a touch on phones
    // The button is active, so what hides it has to be alpha. The effective value takes in the
    // groups above it, and the faded-out pause button that holds it brings it to 0.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(play), 0.0f);
    m_Canvas->OnUnpauseGame();
}
} // namespace

namespace {
// The developer read-outs: level name (marked when it has no event), the stage's must-have line,
// the well's name unless it is "NONE"; the seed line ends in the well's ID or "none".
TEST_F(UICanvasHudTest, DebugReadoutsNameTheLevelTheWellAndTheSeed)
{
    EXPECT_EQ(m_Canvas->GetDebugInfo(), "") << "no stage: nothing to read";
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& level = world.CreateObject("Level").AddComponent<Level>();
    level.m_LevelName = "CAVE_vertical_07";
    // The generator lives on the stack, and the stage gets only its address.
    LevelGenerator generator;
    stage.m_LevelGenerator = &generator;
    stage.m_CurrentLevel = &level;
    // These three are static and outlive the test. The checks that follow are EXPECTs, which do
    // not return early, so the lines that restore them are reached even when one fails.
    const int savedSeed = GameSessionController::Seed;
    const int32_t savedStage = StageController::Stage;
    const ThemeId savedTheme = StageController::Theme;
    GameSessionController::Seed = 12;
    StageController::Stage = 2;
    StageController::Theme = ThemeId::WATER;
    struct Case {
        bool noEvent;
        std::string wellName, wellId, info, seed;
    };
    // Taken from the generator itself, so the rows check where the line stands and not how it is
    // worded.
    const std::string mustHave = generator.GetThemeMustHaveString(2);
    const Case cases[] = {
        {false, "NONE", "", "CAVE_vertical_07\n" + mustHave, "12.3.2.none"},
        {true, "NONE", "", "CAVE_vertical_07 (No Event)\n" + mustHave, "12.3.2.none"},
        {false, "Lava well", "lava_3", "CAVE_vertical_07\n" + mustHave + "\nLava well", "12.3.2.lava_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        level.m_NoEvent = c.noEvent;
        // The well is changed in place between rows, so both read-outs must look it up at each
        // call and keep nothing from the row before.
        generator.m_WellParameters->name = c.wellName;
        generator.m_WellParameters->ID = c.wellId;
        EXPECT_EQ(m_Canvas->GetDebugInfo(), c.info);
        EXPECT_EQ(m_Canvas->GetDebugSeedInfo(), c.seed);
    }
    // The world outlasts this function but the generator does not, so the stage's pointers are
    // cleared while the generator still exists.
    stage.m_CurrentLevel = nullptr;
    stage.m_LevelGenerator = nullptr;
    GameSessionController::Seed = savedSeed;
    StageController::Stage = savedStage;
    StageController::Theme = savedTheme;
}
} // namespace
