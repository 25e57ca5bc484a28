/*
 * Works out whether the ending run's loadout can be bought again, what it costs, and shows that as
 * a pop-up with two answers. The static functions hold the rules and start from CurrentFacts,
 * which gathers a fresh snapshot on each call. Build creates the object tree and fills the
 * handles; OnEnable then refreshes words, price, icons and prompt bar together. While the pop-up
 * updates, only the prompt bar is checked again, so a changed type goes through SetType and a
 * changed price needs UpdateBodyText.
 */
#include "ui/endrun/RebuyLoadoutUI.hpp"

#include "foundation/text/Localize.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "items/Inventory.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "items/UpgradeItem.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"

namespace {
constexpr engine::Vec2 kPopupSize{240.0f, 90.0f};
constexpr engine::Color kPopupBackground{0.1f, 0.08f, 0.14f, 0.96f};
constexpr float kTextSize = 9.0f;

engine::TextLabel& AddText(engine::SceneObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    // Labels take no raycasts, so the words lying on a touch button do not catch the touch meant
    // for the button.
    label.SetRaycastTarget(false);
    return label;
}

engine::UiImage& RebuyImage(engine::SceneObject& parent, const char* name, engine::Vec2 at, std::string_view sprite)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectOf(o).SetAnchoredPosition(at);
    auto& image = o.AddComponent<engine::UiImage>();
    // With an empty name the image keeps no sprite and no native size; the touch buttons start
    // like this and get their look from RebuyButtonLook.
    if (!sprite.empty()) {
        image.SetSprite(engine::SpriteLibrary::Get(sprite));
        image.SetNativeSize();
    }
    image.SetRaycastTarget(false);
    return image;
}

// A touch button's look: its image and its up and down sprites, at the sprite's own size.
void RebuyButtonLook(SimpleButton* button, std::string_view up, std::string_view down)
{
    if (!button) return;
    button->spriteUp = engine::SpriteLibrary::Get(up);
    button->spriteDown = engine::SpriteLibrary::Get(down);
    if (auto* image = button->GetObject().GetComponent<engine::UiImage>()) {
        image->SetSprite(button->spriteUp);
        image->SetNativeSize();
    }
}

// The search resumes behind the inserted text, so a replacement that contains the token is not
// replaced again. The token must not be empty, or the loop would find a match forever.
void ReplaceAll(std::string& s, std::string_view from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
} // namespace

RebuyLoadoutFacts RebuyLoadoutUI::CurrentFacts()
{
    // A replaced source answers for everything, the key price included, so s_RelicKeyCostSource is
    // not asked in that case.
    if (s_FactsSource) return s_FactsSource();
    RebuyLoadoutFacts f;
    const StageController* stage = StageController::Instance();
    f.heroExists = stage && stage->m_Player;
    // Without a run history the key count stays 0 and the smuggler flag false, which makes both
    // loadout checks fail and keeps the pop-up from being offered.
    if (const RunHistory* history = RunHistory::Current()) {
        f.relicKeysAtStart = history->GetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START);
        f.usedSmuggler = history->HasFlag(RunHistory::FLAG::USED_SMUGGLER);
        f.themeSmuggledTo = history->GetInt(RunHistory::INT::ID::THEME_SMUGGLED_TO);
    }
    if (const Inventory* inv = Inventory::Player1Inventory) f.challengeRelicsLeft = inv->NumberOfRelicsFromChallengesLeft();
    // The replaced price wins even when there is an inventory; with neither, the price stays 0.
    if (s_RelicKeyCostSource) {
        f.relicKeyCost = s_RelicKeyCostSource();
    } else if (const Inventory* inv = Inventory::Player1Inventory) {
        f.relicKeyCost = inv->GetRelicKeyCost();
    }
    f.totalRuns = SaveManager::GetInt(EndOfRunPanel::kTotalRunsKey, 0);
    f.bank = StageController::totalGold;
    return f;
}

// Keys from the start of the run count only while challenge relics are left to win: 2 starting
// keys with 0 relics left give false, and GetTotalCost then charges nothing for them.
bool RebuyLoadoutUI::LoadoutContainsRelicKey()
{
    const RebuyLoadoutFacts f = CurrentFacts();
    return f.heroExists && f.relicKeysAtStart > 0 && f.challengeRelicsLeft > 0;
}

bool RebuyLoadoutUI::LoadoutContainsSmugglerTicket()
{
    const RebuyLoadoutFacts f = CurrentFacts();
    return f.heroExists && f.usedSmuggler;
}

bool RebuyLoadoutUI::ShouldShowRebuyLoadoutUI(bool isEndOfRunPanel)
{
    // Only the end-of-run panel waits for enough finished runs: with kRunsBeforeRebuy at 2, a
    // total of 1 hides the offer there, while a caller passing false skips this test.
    if (isEndOfRunPanel && CurrentFacts().totalRuns < kRunsBeforeRebuy) return false;
    return LoadoutContainsRelicKey() || LoadoutContainsSmugglerTicket();
}

// Themes count from 1 and the array from 0, so theme 3 reads entry 2, the hive item. A theme
// outside 1 to 5, such as the default 0, or a missing inventory gives null.
const UpgradeItem* RebuyLoadoutUI::GetSmugglerItemUsed()
{
    const int theme = CurrentFacts().themeSmuggledTo;
    if (theme < 1 || theme > static_cast<int>(kSkipToThemeItems.size()) || !Inventory::Player1Inventory) return nullptr;
    return Inventory::Player1Inventory->GetItemByID(kSkipToThemeItems[static_cast<size_t>(theme - 1)]);
}

// Adds the ticket's unlock price and the starting keys times the price of one key. With a ticket
// at 50 and 2 keys at 10 each, the result is 50 + 20 = 70. A ticket whose item can't be found adds
// nothing. The facts are gathered again for each part, so a replaced source must give the same
// answer on repeated calls.
int RebuyLoadoutUI::GetTotalCost()
{
    int cost = 0;
    if (LoadoutContainsSmugglerTicket()) {
        if (const UpgradeItem* ticket = GetSmugglerItemUsed()) cost += ticket->m_UnlockPrice;
    }
    if (LoadoutContainsRelicKey()) {
        const RebuyLoadoutFacts f = CurrentFacts();
        cost += f.relicKeysAtStart * f.relicKeyCost;
    }
    return cost;
}

// A bank equal to the price is enough, and a price of 0 passes with an empty bank.
bool RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout() { return CurrentFacts().bank >= GetTotalCost(); }

RebuyLoadoutUI& RebuyLoadoutUI::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Rebuy loadout");
    // Switched off before the component is added, so the pop-up starts hidden and whoever wants it
    // shown activates the root.
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kPopupSize);
    root.AddComponent<engine::UiImage>().SetColor(kPopupBackground);
    auto& ui = root.AddComponent<RebuyLoadoutUI>();
    ui.m_BodyText = &AddText(root, "Body", {0.0f, 18.0f}, {kPopupSize.x - 16.0f, 40.0f});
    ui.m_ConfirmText = &AddText(root, "Confirm", {-50.0f, -28.0f}, {80.0f, 14.0f});
    ui.m_BackText = &AddText(root, "Back", {50.0f, -28.0f}, {80.0f, 14.0f});
    engine::SceneObject& keys = root.CreateChild("Relic key container");
    engine::RectOf(keys).SetAnchoredPosition({-20.0f, -6.0f});
    RebuyImage(keys, "Relic key", {0.0f, 0.0f}, "rebuy relic key");
    ui.m_RelicKeyContainer = &keys;
    engine::SceneObject& ticket = root.CreateChild("Smuggler ticket container");
    engine::RectOf(ticket).SetAnchoredPosition({20.0f, -6.0f});
    ui.m_SmugglerTicketImage = &RebuyImage(ticket, "Smuggler ticket", {0.0f, 0.0f}, "rebuy smuggler ticket");
    ui.m_SmugglerTicketContainer = &ticket;
    engine::SceneObject& nav = root.CreateChild("Default nav");
    ui.m_DefaultNav = &nav;
    ui.m_ConfirmText = &AddText(nav, "Confirm", {-50.0f, -28.0f}, {80.0f, 14.0f});
    ui.m_BackText = &AddText(nav, "Back", {50.0f, -28.0f}, {80.0f, 14.0f});
    engine::SceneObject& mobile = root.CreateChild("Mobile nav");
    ui.m_MobileNav = &mobile;
    const auto touchButton = [&mobile](const char* name, engine::Vec2 at) -> SimpleButton& {
        engine::UiImage& image = RebuyImage(mobile, name, at, {});
        // RebuyImage turns raycasts off; a touch button needs them back on to receive touches.
        image.SetRaycastTarget(true);
        return image.GetObject().AddComponent<SimpleButton>();
    };
    ui.m_MobileConfirmButton = &touchButton("Mobile confirm button", {-50.0f, -30.0f});
    ui.m_MobileBackButton = &touchButton("Mobile back button", {50.0f, -30.0f});
    // The handle keeps the label's object rather than the label, because UpdateButtons switches
    // the whole object on and off.
    ui.m_MobileConfirmButtonText = &AddText(ui.m_MobileConfirmButton->GetObject(), "Text", {0.0f, 0.0f}, {40.0f, 12.0f}).GetObject();
    ui.m_MobileBackButtonText = &AddText(ui.m_MobileBackButton->GetObject(), "Text", {0.0f, 0.0f}, {40.0f, 12.0f}).GetObject();
    // Picks the prompt bar at once, since both were created without either being hidden.
    ui.UpdateNavigation();
    return ui;
}

// The type decides both the answer words and the question, so both are redone here. Icons and
// prompt bar do not depend on it and stay as they are.
void RebuyLoadoutUI::SetType(TYPE type)
{
    m_Type = type;
    UpdateButtons();
    UpdateBodyText();
}

void RebuyLoadoutUI::UpdateButtons()
{
    const bool yesNo = m_Type == TYPE::YES_NO;
    if (m_BackText) Localize::Term(*m_BackText, yesNo ? "UI_NO" : "UI_BACK");
    if (m_ConfirmText) Localize::Term(*m_ConfirmText, yesNo ? "UI_YES" : "UI_OKAY");
    const std::string_view backTerm = yesNo ? "UI_NO" : "UI_BACK";
    const std::string_view confirmTerm = yesNo ? "UI_YES" : "UI_OKAY";
    // A question has blank buttons with their words; an acknowledgement has drawn ones without.
    if (yesNo) {
        RebuyButtonLook(m_MobileBackButton.Get(), m_MobileBlankButtonSpriteUp, m_MobileBlankButtonSpriteDown);
        RebuyButtonLook(m_MobileConfirmButton.Get(), m_MobileBlankButtonSpriteUp, m_MobileBlankButtonSpriteDown);
    } else {
        RebuyButtonLook(m_MobileBackButton.Get(), m_MobileBackButtonSpriteUp, m_MobileBackButtonSpriteDown);
        RebuyButtonLook(m_MobileConfirmButton.Get(), m_MobileConfirmButtonSpriteUp, m_MobileConfirmButtonSpriteDown);
    }
    const std::pair<engine::SceneObject*, std::string_view> texts[] = {{m_MobileBackButtonText.Get(), backTerm},
                                                                       {m_MobileConfirmButtonText.Get(), confirmTerm}};
    for (const auto& [o, term] : texts) {
        if (!o) continue;
        // The term is set even on a hidden label, so the words are already right when a later
        // switch to YES_NO shows them.
        o->SetActive(yesNo);
        if (auto* label = o->GetComponent<engine::TextLabel>()) Localize::Term(*label, term);
    }
}

bool RebuyLoadoutUI::IsConfirmSelected()
{
    const PlayerInput* in = PlayerInput::instance;
    SimpleButton* button = m_MobileConfirmButton.Get();
    // The single | evaluates both sides, so the touch button is asked even when the select input
    // has already answered. A missing input or button counts as not pressed.
    return (in && in->GetSelectButtonDown()) | (button && button->isPressed());
}

bool RebuyLoadoutUI::IsBackSelected()
{
    const PlayerInput* in = PlayerInput::instance;
    SimpleButton* button = m_MobileBackButton.Get();
    return (in && in->GetBackButtonDown()) | (button && button->isPressed());
}

// Exactly one of the two bars is active after this. It runs on every update, so plugging in a
// controller on a touch device swaps the touch buttons for the default bar while the pop-up is
// open. Without a PlayerInput no controller is assumed.
void RebuyLoadoutUI::UpdateNavigation()
{
    const bool controller = PlayerInput::instance && PlayerInput::instance->m_ControllerIsPluggedIn;
    const bool touch = GameSessionController::MobilePlatform && !controller;
    if (m_MobileNav) m_MobileNav->SetActive(touch);
    if (m_DefaultNav) m_DefaultNav->SetActive(!touch);
}

void RebuyLoadoutUI::UpdateBodyText()
{
    if (!m_BodyText) return;
    std::string text = engine::Localization::Translate(m_Type == TYPE::YES_NO ? "UI_REBUY_LOADOUT_YES_NO" : "UI_REBUY_LOADOUT_CONFIRM");
    // The price is written into the text as it stands now; later changes to the facts do not reach
    // the label until this runs again.
    ReplaceAll(text, "<value>", std::to_string(GetTotalCost()));
    m_BodyText->SetText(text);
}

void RebuyLoadoutUI::UpdateItemIcons()
{
    if (m_RelicKeyContainer) m_RelicKeyContainer->SetActive(LoadoutContainsRelicKey());
    const bool ticket = LoadoutContainsSmugglerTicket();
    if (m_SmugglerTicketContainer) m_SmugglerTicketContainer->SetActive(ticket);
    // Without a ticket its container is already hidden, so the sprite can stay untouched. It also
    // stays when the item is unknown or names no sprite, which leaves the generic ticket picture
    // from Build unless an earlier call replaced it.
    if (!ticket || !m_SmugglerTicketImage) return;
    if (const UpgradeItem* item = GetSmugglerItemUsed(); item && !item->m_ItemSprite.empty()) {
        m_SmugglerTicketImage->SetSprite(engine::SpriteLibrary::Get(item->m_ItemSprite));
        m_SmugglerTicketImage->SetNativeSize();
    }
}

void RebuyLoadoutUI::OnEnable()
{
    UpdateButtons();
    UpdateBodyText();
    UpdateItemIcons();
    UpdateNavigation();
}
