/*
 * Checks the offer, at the end of a run, to buy the last loadout again: when it is made, what it
 * costs, what the pop-up shows and how the end panel carries it out. The fixture stands in for the
 * game around the UI, so a test writes m_Facts and the UI reads them through the FactsSource hook,
 * while ticket prices come from the shipped item table. The panel test goes the whole way, from
 * opening the question to paying and restarting. The hooks, the gold total and the save are shared
 * static state, which is why SetUp fills them and TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/TextLabel.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/UpgradeItem.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/endrun/RebuyLoadoutUI.hpp"

namespace {
class RebuyLoadoutTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        PanelClips::Reload();
        RunHistory::ResetForTests();
        RunHistory::Load();
        // The object stays inactive until the inventory has its catalogue, so nothing that runs on
        // activation can meet an inventory without items.
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        o.SetActive(false);
        m_Inventory = &o.AddComponent<Inventory>();
        m_Inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        m_Facts.heroExists = true;
        m_Facts.totalRuns = 5;
        m_Facts.relicKeyCost = 100;
        // The lambda returns a fresh copy of m_Facts on each call, so a test can change a fact
        // between two queries without installing the source again.
        RebuyLoadoutUI::FactsSource() = [this] { return m_Facts; };
        EndOfRunPanel::Services() = {};
        // The fade completes inside the call, so the work that waits for it runs at once and no
        // test has to sit through a fade.
        EndOfRunPanel::Services().fadeToGame = [](bool, std::function<void()> done) { done(); };
        EndOfRunPanel::Services().moveToStageOne = [this](int theme) { m_Themes.push_back(theme); };
    }
    void TearDown() override
    {
        // Both hooks hold lambdas that captured this fixture, so they must be emptied before it is
        // destroyed; a later call would otherwise reach a dead object.
        RebuyLoadoutUI::FactsSource() = {};
        EndOfRunPanel::Services() = {};
        StageController::totalGold = 0;
        RunHistory::ResetForTests();
        SaveManager::ResetForTests();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 60.0);
    }
    // Themes count from 1 while the item array counts from 0, so theme 3 reads index 2. Theme 0
    // must not be passed, as the subtraction would wrap to a huge index, and the item must be in
    // the catalogue because the result is dereferenced directly.
    int TicketPrice(int theme) const
    {
        return m_Inventory->GetItemByID(RebuyLoadoutUI::kSkipToThemeItems[static_cast<size_t>(theme - 1)])->m_UnlockPrice;
    }
    Inventory* m_Inventory = nullptr;
    RebuyLoadoutFacts m_Facts;
    // Collects the theme of each moveToStageOne call in order, so a test can check both the
    // destination and the number of moves.
    std::vector<int> m_Themes;
};

// Each row sets all five facts afresh, so no row depends on the one before. A key costs
// relicKeyCost, 100 here, so two keys make 200. With no challenge relic left the same two keys
// cost 0 and nothing is offered. After a first run the price is still 200, and just the offer is
// withheld.
TEST_F(RebuyLoadoutTest, TheLoadoutAndItsPrice)
{
    struct Case {
        const char* what;
        int keys, relicsLeft;
        bool smuggler;
        int theme, totalRuns;
        bool offeredAtPanel;
        int cost;   // -1: two keys plus the ticket to theme 3
    };
    const Case cases[] = {
        {"two keys", 2, 1, false, 0, 5, true, 200},
        {"keys and a ticket", 2, 1, true, 3, 5, true, -1},
        {"no challenge relic left", 2, 0, false, 0, 5, false, 0},
        {"nothing bought", 0, 1, false, 0, 5, false, 0},
        {"only the first run ended", 2, 1, false, 0, 1, false, 200},
    };
    for (const Case& c : cases) {
        m_Facts.relicKeysAtStart = c.keys;
        m_Facts.challengeRelicsLeft = c.relicsLeft;
        m_Facts.usedSmuggler = c.smuggler;
        m_Facts.themeSmuggledTo = c.theme;
        m_Facts.totalRuns = c.totalRuns;
        EXPECT_EQ(RebuyLoadoutUI::ShouldShowRebuyLoadoutUI(true), c.offeredAtPanel) << c.what;
        // A ticket's price belongs to the item table, so that row carries -1 and the sum is worked
        // out here, which keeps the test valid when the table is rebalanced.
        const int cost = c.cost >= 0 ? c.cost : 200 + TicketPrice(3);
        EXPECT_EQ(RebuyLoadoutUI::GetTotalCost(), cost) << c.what;
        // Tries both sides of the limit: for a cost of 200, a bank of 200 is enough and 199 is
        // not. A free loadout follows the same rule, with 0 passing and -1 failing.
        m_Facts.bank = cost;
        EXPECT_TRUE(RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout()) << c.what;
        m_Facts.bank = cost - 1;
        EXPECT_FALSE(RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout()) << c.what;
    }
    // The quick restart ignores the run count.
    m_Facts.totalRuns = 1;
    m_Facts.relicKeysAtStart = 1;
    m_Facts.challengeRelicsLeft = 1;
    EXPECT_TRUE(RebuyLoadoutUI::ShouldShowRebuyLoadoutUI(false));
}

// The body text has a "<value>" placeholder that must be replaced by the price, here two keys at
// 100 each. Looking for "200" alone would not show that the placeholder is gone, hence the second
// check.
TEST_F(RebuyLoadoutTest, TheQuestionShowsThePrice)
{
    m_Facts.relicKeysAtStart = 2;
    m_Facts.challengeRelicsLeft = 1;
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    RebuyLoadoutUI& ui = RebuyLoadoutUI::Build(root);
    ui.SetType(RebuyLoadoutUI::TYPE::YES_NO);
    EXPECT_NE(ui.m_BodyText->GetText().find("200"), std::string::npos) << ui.m_BodyText->GetText();
    EXPECT_EQ(ui.m_BodyText->GetText().find("<value>"), std::string::npos);
}

// Buys one key and a ticket to theme 2, then walks the panel through asking, backing out, asking
// again and accepting. HandleChoice takes confirm, back and fire in that order, and each call here
// sets one of them.
TEST_F(RebuyLoadoutTest, ThePanelOffersTheRebuyAndDigsAgainWithIt)
{
    m_Facts.relicKeysAtStart = 1;
    m_Facts.challengeRelicsLeft = 1;
    m_Facts.usedSmuggler = true;
    m_Facts.themeSmuggledTo = 2;
    const int cost = 100 + TicketPrice(2);
    // The bank holds the price plus 50, so the remainder checked at the end shows that exactly one
    // price was taken, whatever the ticket costs.
    StageController::totalGold = cost + 50;
    m_Facts.bank = StageController::totalGold;
    // The run record gets the same smuggler flag and theme as m_Facts, so the two sources agree on
    // the run that is being repeated.
    RunHistory::Current()->AddFlag(RunHistory::FLAG::USED_SMUGGLER);
    RunHistory::Current()->SetInt(RunHistory::INT::ID::THEME_SMUGGLED_TO, 2);
    SaveManager::SetInt(EndOfRunPanel::kTotalRunsKey, 4);
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    EndOfRunPanel& panel = EndOfRunPanel::Build(root);
    panel.m_BagSource = [] { return std::vector<int>{}; };
    panel.ShowPanel();
    // Two seconds of frames let the panel play through its opening before the offer is checked.
    // The check is an ASSERT because the choices below mean nothing without the offer.
    Frames(120);
    ASSERT_TRUE(panel.allowRebuyLoadout);
    EXPECT_TRUE(panel.m_RebuyLoadoutElements->ActiveSelf());
    panel.HandleChoice(false, false, true);   // "fire" opens the question
    EXPECT_TRUE(panel.IsRebuyPopupOpen());
    panel.HandleChoice(false, true, false);   // back closes it, nothing else
    EXPECT_FALSE(panel.IsRebuyPopupOpen());
    EXPECT_FALSE(panel.m_StartedTransition);
    panel.HandleChoice(false, false, true);
    panel.HandleChoice(true, false, false);   // yes: re-buy and dig again
    EXPECT_TRUE(RunHistory::Current()->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT));
    EXPECT_TRUE(panel.m_DigAgain);
    Frames(60);
    // The payment must reach both the running total and the saved one, or the gems would come back
    // on the next load.
    EXPECT_EQ(StageController::totalGold, 50);
    EXPECT_EQ(SaveManager::GetInt(EndOfRunPanel::kTotalGoldKey, 0), 50);
    // A single entry shows that the restart moved to the smuggled theme once, not once for each
    // time the question was opened.
    EXPECT_EQ(m_Themes, std::vector<int>{2});
    EXPECT_TRUE(RunHistory::Current()->HasFlag(RunHistory::FLAG::USED_DIG_AGAIN_TO_RESTART));
}
} // namespace

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/ui/UiImage.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// The touch buttons: blank with their words for a question, drawn without words for an
// acknowledgement; the ticket shows the skip-to item of the theme the run was smuggled to.
TEST_F(RebuyLoadoutTest, TouchButtonsAndTicketPictureFollowTheTypeAndTheLoadout)
{
    m_Facts.relicKeysAtStart = 2;
    m_Facts.challengeRelicsLeft = 1;
    m_Facts.usedSmuggler = true;
    m_Facts.themeSmuggledTo = 3;
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    RebuyLoadoutUI& ui = RebuyLoadoutUI::Build(root);
    ui.GetObject().SetActive(true);
    struct Case {
        RebuyLoadoutUI::TYPE type;
        std::string_view backUp, confirmUp;
        bool words;
    };
    // The question comes first and the acknowledgement second, so the second row also shows that
    // the words and the blank sprites are taken away again when the type changes.
    const Case cases[] = {
        {RebuyLoadoutUI::TYPE::YES_NO, ui.m_MobileBlankButtonSpriteUp, ui.m_MobileBlankButtonSpriteUp, true},
        {RebuyLoadoutUI::TYPE::DEFAULT, ui.m_MobileBackButtonSpriteUp, ui.m_MobileConfirmButtonSpriteUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ui.SetType(c.type);
        EXPECT_EQ(ui.m_MobileBackButton->spriteUp, engine::SpriteLibrary::Get(c.backUp));
        EXPECT_EQ(ui.m_MobileConfirmButton->spriteUp, engine::SpriteLibrary::Get(c.confirmUp));
        // The button's own spriteUp is not enough: the image on its object must already show the
        // new sprite, before anyone presses the button.
        EXPECT_EQ(ui.m_MobileBackButton->GetObject().GetComponent<engine::UiImage>()->GetSprite(), engine::SpriteLibrary::Get(c.backUp));
        EXPECT_EQ(ui.m_MobileBackButtonText->ActiveSelf(), c.words);
        EXPECT_EQ(ui.m_MobileConfirmButtonText->ActiveSelf(), c.words);
    }
    EXPECT_TRUE(ui.m_RelicKeyContainer->ActiveSelf());
    ASSERT_TRUE(ui.m_SmugglerTicketContainer->ActiveSelf());
    const UpgradeItem* third = m_Inventory->GetItemByID(RebuyLoadoutUI::kSkipToThemeItems[2]);
    ASSERT_NE(third, nullptr);
    ASSERT_FALSE(third->m_ItemSprite.empty());
    EXPECT_EQ(ui.m_SmugglerTicketImage->GetSprite(), engine::SpriteLibrary::Get(third->m_ItemSprite));
    // A save naming no theme (or a broken one) has no ticket to show.
    m_Facts.themeSmuggledTo = 0;
    EXPECT_EQ(RebuyLoadoutUI::GetSmugglerItemUsed(), nullptr);
}

// The touch prompt bar shows on touch screens without a controller; a touch button's click answers
// whether the pop-up shows or not.
TEST_F(RebuyLoadoutTest, TouchPromptsAndTheirAnswers)
{
    engine::SceneObject& root = world.CreateObject("canvas");
    root.AddComponent<engine::Canvas>();
    RebuyLoadoutUI& ui = RebuyLoadoutUI::Build(root);
    // MobilePlatform is static and outlives this test, so its value is kept here and put back
    // after the loop.
    const bool wasMobile = GameSessionController::MobilePlatform;
    for (const bool mobile : {false, true}) {
        GameSessionController::MobilePlatform = mobile;
        ui.UpdateNavigation();
        EXPECT_EQ(ui.m_MobileNav->ActiveSelf(), mobile);
        EXPECT_EQ(ui.m_DefaultNav->ActiveSelf(), !mobile);
    }
    GameSessionController::MobilePlatform = wasMobile;
    // The pop-up is never activated in this test, so the answers below come from a hidden one.
    ASSERT_FALSE(ui.GetObject().ActiveSelf());
    EXPECT_FALSE(ui.IsConfirmSelected());
    EXPECT_FALSE(ui.IsBackSelected());
    // A full press is pointer down, then click, then one step of the button; the answer is read
    // after that step. Confirm must stay false, which shows that the two buttons do not share
    // their answer.
    ui.m_MobileBackButton->OnPointerDown({});
    ui.m_MobileBackButton->OnPointerClick({});
    ui.m_MobileBackButton->StepFrame(false);
    EXPECT_FALSE(ui.IsConfirmSelected());
    EXPECT_TRUE(ui.IsBackSelected());
    EXPECT_FALSE(ui.IsBackSelected());   // one click answers once
}
} // namespace
