/*
 * Fills a scrolling list with one row per feat, under a header giving the earned count and
 * percentage. Build lays out an inactive root and joins the menu, the row holder and the scroll
 * rect through handles. Showing the screen refreshes the header, makes the first rows at once and
 * leaves the others to a routine that calls StepPopulate once a frame. Hiding it stops that
 * routine and empties the row holder, the menu's options and the scroll rect's items together, so
 * the next showing starts from nothing. m_NextFeat is the cursor that the first batch and the
 * routine share.
 */
#include "ui/screens/FeatsUI.hpp"

#include "foundation/text/Localize.hpp"
#include <cctype>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "save/SaveContext.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/screens/FeatsUIItem.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
constexpr std::string_view kJapanese = "Japanese";
constexpr std::string_view kValueTag = "<value>";
constexpr std::string_view kPlaceholderSprite = "feat placeholder";
constexpr engine::Vec2 kScreenSize{320.0f, 240.0f};
// Five rows end above the pause menu's Okay/Back prompts; the title line sits inside the panel's top.
constexpr engine::Vec2 kListSize{300.0f, 160.0f};
constexpr float kListY = 6.0f;
constexpr float kRowGap = 32.0f;
constexpr float kTitleY = 90.0f;
} // namespace

FeatsUI& FeatsUI::Build(engine::SceneObject& parent)
{
    engine::SceneObject& root = ScreenWidgets::AddBox(parent, "Feats", {}, kScreenSize);
    // The root is inactive before the component goes on, so filling waits until the screen is
    // shown, by which time the handles below are set.
    root.SetActive(false);
    auto& ui = root.AddComponent<FeatsUI>();
    engine::TextLabel& title = ScreenWidgets::AddText(root, "feats title", {0.0f, kTitleY}, {200.0f, 14.0f}, 11.0f);
    // The title is handed over as a function rather than a finished string, so it can be
    // translated again after a language change. The term is captured by value because the function
    // outlives this call.
    Localize::Compose(title, [term = std::string("UI_FEATS")] { return SaveContext::Translate(term); });
    ui.m_FeatsTitle = &title.GetObject();
    // Shares its place with the feats title, so the two would overlap if both were active;
    // OnEnable turns this one off outside the mobile platform.
    engine::TextLabel& logTitle = ScreenWidgets::AddText(root, "digging log title", {0.0f, kTitleY}, {200.0f, 14.0f}, 11.0f);
    Localize::Compose(logTitle, [term = std::string("UI_DIGGING_LOG")] { return SaveContext::Translate(term); });
    ui.m_DiggingLogTitle = &logTitle.GetObject();
    ui.m_CountText = &ScreenWidgets::AddText(root, "count", {90.0f, kTitleY}, {60.0f, 14.0f}, 9.0f);
    ui.m_PercentText = &ScreenWidgets::AddText(root, "percent", {125.0f, kTitleY}, {50.0f, 14.0f}, 9.0f);
    engine::SceneObject& menuObject = ScreenWidgets::AddBox(root, "menu", {0.0f, kListY}, kListSize);
    // The window of the list: rows scrolled past or still below it do not show over the screen.
    menuObject.AddComponent<engine::RectMask>();
    auto& menu = menuObject.AddComponent<OptionsMenu>();
    menu.preventClose = true;
    ui.m_OptionsMenu = &menu;
    engine::SceneObject& rows = ScreenWidgets::AddBox(menuObject, "rows", {}, kListSize);
    ui.m_Parent = &rows;
    auto& scroll = menuObject.AddComponent<CustomMenuScrollRect>();
    scroll.m_OptionsMenu = &menu;
    scroll.m_Content = &rows;
    scroll.m_Mask = &menuObject;
    // Five rows at a gap of 32 take 5 × 32 = 160 units, exactly the height of kListSize, so these
    // values have to change together.
    scroll.m_VisibleItemsPerPage = 5;
    scroll.m_ItemVerticalDistance = kRowGap;
    return ui;
}

// Without an iOS id the terms come from idName: "QUICK" gives "Achievements/FEAT_QUICK_NAME" and
// "Achievements/FEAT_QUICK". With one, the part after the last dot is put in capitals:
// "x.y.first_dig" gives the key "SERVICES_ACHIEVEMENT_FIRST_DIG", with "_NAME" and "_EARNED" added
// for the two terms.
FeatsUI::Terms FeatsUI::FeatTerms(const FeatRecords::FEAT& feat)
{
    if (feat.iosAchievementId.empty()) {
        const std::string stem = "Achievements/FEAT_" + feat.idName;
        return {stem + "_NAME", stem, feat.idName};
    }
    // An id without a dot is used whole.
    const size_t dot = feat.iosAchievementId.rfind('.');
    std::string last = dot == std::string::npos ? feat.iosAchievementId : feat.iosAchievementId.substr(dot + 1);
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold.
    for (char& ch : last) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string key = "SERVICES_ACHIEVEMENT_" + last;
    return {"Achievements/" + key + "_NAME", "Achievements/" + key + "_EARNED", key};
}

std::string FeatsUI::Description(const FeatRecords::FEAT& feat, const Terms& terms)
{
    std::string description = SaveContext::Translate(terms.description);
    const std::string value = ShownValue(feat);
    // Replaces every tag. The search goes on behind the inserted value, so the new text is never
    // scanned again.
    for (size_t at = description.find(kValueTag); at != std::string::npos; at = description.find(kValueTag, at + value.size()))
        description.replace(at, kValueTag.size(), value);
    return description;
}

std::string FeatsUI::ShownValue(const FeatRecords::FEAT& feat)
{
    // Whole-number division drops the rest: a target of 630 shows as 10.
    const int value = feat.idName == kQuickFeat ? feat.target / kQuickDivisor : feat.target;
    if (engine::Localization::CurrentLanguage() == kJapanese) return Utilities::ToFullWidthNumbers(std::to_string(value));
    return std::to_string(value);
}

std::string FeatsUI::PercentText(int earned, int number)
{
    // Guards the division below against an empty feat list.
    if (number <= 0) return "(0%)";
    const float p = static_cast<float>(earned) / static_cast<float>(number) * 100.0f;
    // Of 8 feats, 1 earned is 12.5 and reads "(12%)", while 3 earned is 37.5 and reads "(38%)".
    return "(" + std::to_string(static_cast<int>(Extensions::RoundHalfToEven(p))) + "%)";
}

int FeatsUI::RowCount() const
{
    const engine::SceneObject* parent = m_Parent.Get();
    return parent ? parent->ChildCount() : 0;
}

// Counts over the full feat list, not the rows made so far, so the header is already right while
// the list is still filling.
void FeatsUI::UpdateData()
{
    IProgressRecords& records = ProgressRecordsLink::Current();
    const auto feats = records.Feats();
    int earned = 0;
    for (const auto& f : feats) earned += records.IsFeatLocked(f.id) ? 0 : 1;
    const int number = static_cast<int>(feats.size());
    if (engine::TextLabel* t = m_CountText.Get()) t->SetText(std::to_string(earned) + "/" + std::to_string(number));
    if (engine::TextLabel* t = m_PercentText.Get()) t->SetText(PercentText(earned, number));
}

// Makes the row for the feat at the cursor and returns true; returns false, with nothing made,
// once the feats run out or the row holder is gone. That false is what ends the routine in
// OnEnable.
bool FeatsUI::StepPopulate()
{
    IProgressRecords& records = ProgressRecordsLink::Current();
    const auto feats = records.Feats();
    engine::SceneObject* parent = m_Parent.Get();
    if (!parent || m_NextFeat >= feats.size()) return false;
    const FeatRecords::FEAT& feat = feats[m_NextFeat++];
    FeatsUIItem& row = m_Item ? m_Item(*parent) : FeatsUIItem::Build(*parent);
    const Terms terms = FeatTerms(feat);
    const std::string name = SaveContext::Translate(terms.name);
    if (!feat.iosAchievementId.empty() && name.empty()) engine::Log::Warning("feat " + terms.key + " is missing from loc sheet");
    row.GetObject().SetName("feat item: " + terms.key);
    row.SetLocked(records.IsFeatLocked(feat.id));
    row.SetContent(engine::SpriteLibrary::Get(feat.sprite.empty() ? kPlaceholderSprite : std::string_view(feat.sprite)), name,
                   Description(feat, terms), !records.IsFeatLocked(feat.id));
    // A language picked with the screen open relabels its rows at once.
    if (engine::TextLabel* t = row.m_Title.Get()) Localize::Compose(*t, [term = terms.name] { return SaveContext::Translate(term); });
    // Captures copies, since terms is a local and feat refers into the list fetched for this call.
    // Running Description again also redoes the digits, which are full width only in Japanese.
    if (engine::TextLabel* t = row.m_Description.Get()) Localize::Compose(*t, [feat, terms] { return Description(feat, terms); });
    const float top = kListSize.y / 2.0f - kRowGap / 2.0f;
    // The new row is already a child of the holder, so its index is RowCount() - 1. The top is 160
    // / 2 - 32 / 2 = 64, which puts rows at 64, 32, 0, -32 and -64; the sixth, at -96, lies below
    // the window. A row made by m_Item must therefore also be parented to the holder.
    engine::RectOf(row.GetObject()).SetAnchoredPosition({0.0f, top - kRowGap * static_cast<float>(RowCount() - 1)});
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        OptionsMenu::OptionsMenuOption option(row.GetObject().Name());
        option.controller = option.pc = option.touch = true;
        option.rect = &row.GetObject();
        menu->AddOption(std::move(option));
        if (auto* scroll = menu->GetObject().GetComponent<CustomMenuScrollRect>()) scroll->GetItems();
    }
    return true;
}

void FeatsUI::OnEnable()
{
    UpdateData();
    // Each showing begins again at the first feat; OnDisable has removed the earlier rows, so none
    // appear twice.
    m_NextFeat = 0;
    m_Populating = true;
    for (int i = 0; i < kFirstRows; ++i) StepPopulate();
    // The handle is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda. It is looked up again after each wait
    // because the screen may be destroyed between frames.
    m_Routine = StartRoutine([](engine::Handle<FeatsUI> self) -> engine::Routine {
        while (true) {
            co_await engine::NextFrame{};
            FeatsUI* ui = self.Get();
            if (!ui) co_return;
            if (!ui->StepPopulate()) break;
        }
        if (FeatsUI* ui = self.Get()) ui->m_Populating = false;
    }(engine::Handle<FeatsUI>(this)));
    if (!GameSessionController::MobilePlatform) {
        if (engine::SceneObject* o = m_FeatsTitle.Get()) o->SetActive(true);
        if (engine::TextLabel* t = m_PercentText.Get()) t->GetObject().SetActive(true);
        if (engine::TextLabel* t = m_CountText.Get()) t->GetObject().SetActive(true);
        if (engine::SceneObject* o = m_DiggingLogTitle.Get()) o->SetActive(false);
    }
}

void FeatsUI::OnDisable()
{
    // Runs before the rows are removed, as the options' rects still point at them.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SaveSelectionRect();
    // A routine that has run to its end has already cleared m_Populating, so only one still under
    // way is stopped.
    if (m_Populating) StopRoutine(m_Routine);
    m_Populating = false;
    if (engine::SceneObject* parent = m_Parent.Get()) {
        // The pointers are copied out first because detaching a row changes the child list being
        // walked.
        std::vector<engine::SceneObject*> rows;
        for (const auto& c : parent->Children()) rows.push_back(c.get());
        for (engine::SceneObject* r : rows) {
            // Detaching makes RowCount drop at once, whenever the destruction itself takes effect;
            // leftover children would push the next showing's rows down.
            r->SetParent(nullptr, false);
            engine::Destroy(r);
        }
    }
    // The options hold rects of the rows just removed, so they must not outlive them.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->options.clear();
    if (auto* scroll = m_OptionsMenu ? m_OptionsMenu->GetObject().GetComponent<CustomMenuScrollRect>() : nullptr) scroll->m_Items.clear();
}
