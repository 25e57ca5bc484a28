#include "ui/endrun/RebuyLoadoutUI.hpp"

#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "items/Inventory.hpp"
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
    label.SetRaycastTarget(false);
    return label;
}

void ReplaceAll(std::string& s, std::string_view from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}
} // namespace

RebuyLoadoutFacts RebuyLoadoutUI::CurrentFacts()
{
    if (s_FactsSource) return s_FactsSource();
    RebuyLoadoutFacts f;
    const StageController* stage = StageController::Instance();
    f.heroExists = stage && stage->m_Player;
    if (const RunHistory* history = RunHistory::Current()) {
        f.relicKeysAtStart = history->GetInt(RunHistory::INT::ID::RELIC_KEYS_AT_START);
        f.usedSmuggler = history->HasFlag(RunHistory::FLAG::USED_SMUGGLER);
        f.themeSmuggledTo = history->GetInt(RunHistory::INT::ID::THEME_SMUGGLED_TO);
    }
    if (const Inventory* inv = Inventory::Player1Inventory) f.challengeRelicsLeft = inv->NumberOfRelicsFromChallengesLeft();
    if (s_RelicKeyCostSource) {
        f.relicKeyCost = s_RelicKeyCostSource();
    } else if (const Inventory* inv = Inventory::Player1Inventory) {
        f.relicKeyCost = inv->GetRelicKeyCost();
    }
    f.totalRuns = SaveManager::GetInt(EndOfRunPanel::kTotalRunsKey, 0);
    f.bank = StageController::totalGold;
    return f;
}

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
    if (isEndOfRunPanel && CurrentFacts().totalRuns < kRunsBeforeRebuy) return false;
    return LoadoutContainsRelicKey() || LoadoutContainsSmugglerTicket();
}

const UpgradeItem* RebuyLoadoutUI::GetSmugglerItemUsed()
{
    const int theme = CurrentFacts().themeSmuggledTo;
    if (theme < 1 || theme > static_cast<int>(kSkipToThemeItems.size()) || !Inventory::Player1Inventory) return nullptr;
    return Inventory::Player1Inventory->GetItemByID(kSkipToThemeItems[static_cast<size_t>(theme - 1)]);
}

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

bool RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout() { return CurrentFacts().bank >= GetTotalCost(); }

RebuyLoadoutUI& RebuyLoadoutUI::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = parent.CreateChild("Rebuy loadout");
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kPopupSize);
    root.AddComponent<engine::UiImage>().SetColor(kPopupBackground);
    auto& ui = root.AddComponent<RebuyLoadoutUI>();
    ui.m_BodyText = &AddText(root, "Body", {0.0f, 18.0f}, {kPopupSize.x - 16.0f, 40.0f});
    ui.m_ConfirmText = &AddText(root, "Confirm", {-50.0f, -28.0f}, {80.0f, 14.0f});
    ui.m_BackText = &AddText(root, "Back", {50.0f, -28.0f}, {80.0f, 14.0f});
    ui.m_RelicKeyContainer = &root.CreateChild("Relic key container");
    ui.m_SmugglerTicketContainer = &root.CreateChild("Smuggler ticket container");
    return ui;
}

void RebuyLoadoutUI::SetType(TYPE type)
{
    m_Type = type;
    UpdateButtons();
    UpdateBodyText();
}

void RebuyLoadoutUI::UpdateButtons()
{
    const bool yesNo = m_Type == TYPE::YES_NO;
    if (m_BackText) m_BackText->SetText(engine::Localization::Translate(yesNo ? "UI_NO" : "UI_BACK"));
    if (m_ConfirmText) m_ConfirmText->SetText(engine::Localization::Translate(yesNo ? "UI_YES" : "UI_OKAY"));
}

void RebuyLoadoutUI::UpdateBodyText()
{
    if (!m_BodyText) return;
    std::string text = engine::Localization::Translate(m_Type == TYPE::YES_NO ? "UI_REBUY_LOADOUT_YES_NO" : "UI_REBUY_LOADOUT_CONFIRM");
    ReplaceAll(text, "<value>", std::to_string(GetTotalCost()));
    m_BodyText->SetText(text);
}

void RebuyLoadoutUI::UpdateItemIcons()
{
    if (m_RelicKeyContainer) m_RelicKeyContainer->SetActive(LoadoutContainsRelicKey());
    if (m_SmugglerTicketContainer) m_SmugglerTicketContainer->SetActive(LoadoutContainsSmugglerTicket());
}

void RebuyLoadoutUI::OnEnable()
{
    UpdateButtons();
    UpdateBodyText();
    UpdateItemIcons();
}
