/*
 * Runs the end-of-run panel, from storing the run's results to leaving for the surface or a new
 * dig. Activating the object triggers OnEnable, which banks and saves the gems at once and then
 * starts a clip whose timed events reveal pages, bags and counts. StepCounting afterwards only
 * animates numbers toward what is already stored. Confirm, back and fire go through HandleChoice,
 * which skips the counting while the opening runs and later picks the way out; Finish then plays a
 * closing clip whose last event fades to the game. The victory edition shares this flow but reads
 * the finished run's record and has a single way on.
 */
#include "ui/endrun/EndOfRunPanel.hpp"
#include "foundation/text/Localize.hpp"
#include "ui/endrun/EndOfRunDescription.hpp"

#include <algorithm>
#include <deque>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/UpgradeItem.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "player/hero/Player.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "engine/input/InputPlayer.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/EndOfRunBag.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/endrun/RebuyLoadoutUI.hpp"
#include "ui/endrun/RunEndReport.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/widgets/NavigationInfo.hpp"

namespace {
// Count steps by the gems still to count, largest first.
struct StepRow {
    int above;
    int step;
};
// GemStep takes the first row whose threshold is exceeded, so the rows must stay in falling order.
// No step is more than one above its own threshold, which keeps a step from overshooting the gems
// that are left.
constexpr StepRow kGemSteps[] = {{10000, 2501}, {5000, 1001}, {2500, 501}, {1000, 101}, {250, 76}, {100, 51}, {10, 11}};

constexpr float kBagStartSeconds = 0.25f;
constexpr float kAfterBagsSeconds = 0.5f;
constexpr int kMaxSkipPresses = 3;
constexpr int kRunsBeforeDigAgain = 1;   // dig again from the third ended run

constexpr std::string_view kStartClip = "endpanel_start";
constexpr std::string_view kWinStartClip = "endwinpanel_start";
constexpr std::string_view kDigAgainClip = "endpanel_dig_again";
constexpr std::string_view kBackToSurfaceClip = "endpanel_back_to_surface";
constexpr std::string_view kPage12Clip = "endpanel_change_page_1-2";
constexpr std::string_view kPage21Clip = "endpanel_change_page_2-1";
constexpr std::string_view kBagRemoveClip = "endpanel_gold1_remove";

constexpr std::string_view kDigResultsTerm = "UI_DIG_RESULTS";
constexpr std::string_view kZirovemareTitleTerm = "UI_ZIROVEMARE_TITLE_END_CARD";
constexpr std::string_view kHeaderCornerSprite = "stage name ornament";   // the banner's diamond
constexpr engine::Color kZirovemareTitleColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kZirovemareCornerColor{160.0f / 255.0f, 17.0f / 255.0f, 5.0f / 255.0f, 1.0f};
constexpr float kHeaderY = 90.0f;
constexpr float kHeaderRuleX = 78.0f;
constexpr engine::Vec2 kHeaderRuleSize{60.0f, 2.0f};
constexpr float kHeaderCornerX = 112.0f;
constexpr engine::Vec2 kHeaderCornerSize{8.0f, 8.0f};
constexpr std::string_view kDailyRunTerm = "UI_DAILY_RUN";
constexpr std::string_view kWeeklyRunTerm = "UI_WEEKLY_RUN";
constexpr std::string_view kBackToSurfaceTerm = "UI_BACK_TO_SURFACE";
constexpr std::string_view kDigAgainTerm = "UI_DIG_AGAIN";
constexpr std::string_view kGemsTerm = "UI_RUN_GEMS";
constexpr std::string_view kBankTerm = "UI_TOTAL_GEMS";
constexpr std::string_view kRunCompleteTerm = "UI_RUN_COMPLETE";

constexpr std::string_view kConfirmSound = "ui_menu_confirm";
constexpr std::string_view kBackSound = "ui_menu_back";
constexpr std::string_view kRebuyTerm = "UI_REBUY_LOADOUT";
constexpr std::string_view kPageSound = "bonerattle_swing";
constexpr float kMenuVolume = 0.7f;
constexpr float kPageVolume = 0.5f;

constexpr engine::Color kPanelBackground{0.05f, 0.04f, 0.07f, 1.0f};   // opaque: the death circles stay behind it
constexpr engine::Vec2 kPanelSize{360.0f, 220.0f};
constexpr engine::Vec2 kHeroFigurePosition{0.0f, 40.0f};
constexpr engine::Vec2 kHeroFigureSize{32.0f, 48.0f};
constexpr std::string_view kHeroFigureClip = "idle";
constexpr engine::Vec2 kNavInfoPosition{165.0f, -100.0f};
// The bottom rows: the two ways on above the prompts, the re-buy line between them.
constexpr float kChoiceY = -76.0f;
constexpr float kRebuyY = -90.0f;
constexpr engine::Vec2 kPageHintPosition{-120.0f, -100.0f};
constexpr engine::Vec2 kBagPictureSize{16.0f, 16.0f};
constexpr std::string_view kBagSprite = "items/money bag";
constexpr std::string_view kStatsHintTerm = "UI_STATS_HINT";
constexpr std::string_view kGemsHintTerm = "UI_GEMS_HINT";
constexpr std::string_view kKeptInBagsTerm = "UI_KEPT_IN_BAGS";
constexpr std::string_view kNoLoadoutTerm = "UI_REBUY_NO_LOADOUT";
constexpr std::string_view kNotEnoughGemsTerm = "UI_REBUY_NOT_ENOUGH_GEMS";

// The stats page.
constexpr float kIconSize = 16.0f;
constexpr float kIconGap = 20.0f;
constexpr float kMovesLeft = -110.0f;
constexpr float kMovesTop = 40.0f;
constexpr size_t kBuffLists = 2;
constexpr float kBuffListLeft = -110.0f;
constexpr float kBuffListTop = 10.0f;
constexpr float kBuffListGap = 20.0f;
constexpr float kGearLeft = 30.0f;
constexpr float kGearTop = 40.0f;
constexpr std::string_view kDefaultArmour = "ARMOUR_STALWART_PLATE";
constexpr engine::Color kHealthLevelColor{0.95f, 0.3f, 0.3f, 1.0f};
constexpr engine::Color kMagicLevelColor{0.15f, 0.7f, 1.0f, 1.0f};

// When a clip is missing or malformed its events still run, at once and in this order.
struct Fallback {
    std::string_view clip;
    std::vector<std::string_view> events;
};
// The order inside a row matters because the events run back to back: UnlockPages comes last since
// the page turn locks the pages first. A clip without a row, such as kBagRemoveClip, runs no
// events when its table is missing.
const std::vector<Fallback>& Fallbacks()
{
    static const std::vector<Fallback> f = {
        {kStartClip, {"ShowGoldPage", "TriggerInitialGoldTransfer", "DisplayBags", "FinishedStartAnimation"}},
        {kWinStartClip, {"ShowGoldPage", "TriggerInitialGoldTransfer", "DisplayBags", "FinishedStartAnimation"}},
        {kDigAgainClip, {"FinishedDigAgainTransition"}},
        {kBackToSurfaceClip, {"FinishedBackToSurfaceTransition"}},
        {kPage12Clip, {"PlayChangePageSound", "ShowStatsPage", "UnlockPages"}},
        {kPage21Clip, {"PlayChangePageSound", "ShowGoldPage", "UnlockPages"}},
    };
    return f;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

// The title shows plain: its colour comes from the header, not from tags in the term.
std::string RemoveColorTags(std::string text)
{
    for (std::string_view open : {std::string_view("<color="), std::string_view("</color")}) {
        // Erasing moves the rest of the text left, so the search goes on from the same position.
        // An opening tag without its closing bracket ends the loop and stays in the text. For
        // example, "<color=red>Results</color>" becomes "Results".
        for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
            const size_t end = text.find('>', at);
            if (end == std::string::npos) break;
            text.erase(at, end - at + 1);
        }
    }
    return text;
}

engine::UiImage& AddHeaderPiece(engine::SceneObject& header, std::string name, engine::Vec2 pos, engine::Vec2 size, std::string_view sprite)
{
    engine::SceneObject& o = header.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(false);
    return image;
}

// The title's header: a rule each side of the title and a corner piece past each rule.
void BuildTitleHeader(EndOfRunPanel& panel, engine::SceneObject& root)
{
    engine::SceneObject& header = root.CreateChild("Title header");
    engine::RectOf(header).SetAnchoredPosition({0.0f, kHeaderY});
    AddHeaderPiece(header, "Left", {-kHeaderRuleX, 0.0f}, kHeaderRuleSize, panel.m_HeaderRule);
    AddHeaderPiece(header, "Right", {kHeaderRuleX, 0.0f}, kHeaderRuleSize, panel.m_HeaderRule);
    AddHeaderPiece(header, "Corners left", {-kHeaderCornerX, 0.0f}, kHeaderCornerSize, kHeaderCornerSprite);
    AddHeaderPiece(header, "Corners right", {kHeaderCornerX, 0.0f}, kHeaderCornerSize, kHeaderCornerSprite);
    panel.m_TitleHeader = &header;
}

// The header's look: the plain rules and white corners, or the zirovemare ones.
void SetHeaderLook(engine::SceneObject* header, const std::string& rule, const engine::Color& corners)
{
    if (!header) return;
    for (int i = 0; i < header->ChildCount(); ++i) {
        engine::SceneObject* child = header->Child(i);
        auto* image = child ? child->GetComponent<engine::UiImage>() : nullptr;
        if (!image) continue;
        // The pieces are found by the names BuildTitleHeader gave them. Renaming one there without
        // changing it here would leave it with its old sprite or colour.
        if (child->Name() == "Left" || child->Name() == "Right") image->SetSprite(engine::SpriteLibrary::Get(rule));
        else if (child->Name().rfind("Corners", 0) == 0) image->SetColor(corners);
    }
}

// Limits the displayed text only; the counters keep their real values, and a negative count reads
// as 0.
std::string Clamped(int value) { return std::to_string(std::clamp(value, 0, EndOfRunPanel::kMaxShownGems)); }

void Play(std::string_view key, float volume)
{
    SoundManager::PlayNoGap(key, volume);
}

engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, float size)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({kPanelSize.x - 20.0f, size + 8.0f});
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(size);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}
} // namespace

namespace {
engine::UiImage& AddIcon(engine::SceneObject& parent, std::string name, engine::Vec2 pos)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta({kIconSize, kIconSize});
    r.SetAnchoredPosition(pos);
    auto& image = o.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    return image;
}

// Lists are stacked downward by index: index 2 sits at 10 - 2 * 20 = -30. They start hidden, and
// DisplayBuffList activates those that received icons.
engine::SceneObject& AddBuffList(engine::SceneObject& parent, size_t index)
{
    engine::SceneObject& list = parent.CreateChild("Buff list " + std::to_string(index));
    engine::RectOf(list).SetAnchoredPosition({kBuffListLeft, kBuffListTop - kBuffListGap * static_cast<float>(index)});
    list.SetActive(false);
    return list;
}

void BuildStatsPage(EndOfRunPanel& panel, engine::SceneObject& stats)
{
    // The icons run to the right in 20-unit steps, so the third one stands at -110 + 2 * 20 = -70.
    // The array index matters later, when DisplayMoveList maps a move type to a slot.
    for (size_t i = 0; i < panel.m_MoveIcons.size(); ++i)
        panel.m_MoveIcons[i] = &AddIcon(stats, "Move " + std::to_string(i + 1), {kMovesLeft + kIconGap * static_cast<float>(i), kMovesTop});
    for (size_t i = 0; i < kBuffLists; ++i) panel.m_BuffListParents.push_back(&AddBuffList(stats, i));
    engine::TextLabel& none = AddText(stats, "None", {kBuffListLeft + 40.0f, kBuffListTop}, 10.0f);
    none.SetText("-");
    panel.m_NoneObject = &none.GetObject();
    panel.m_RelicSprite = &AddIcon(stats, "Relic", {kGearLeft, kGearTop});
    panel.m_SecondRelicSprite = &AddIcon(stats, "Second relic", {kGearLeft + kIconGap, kGearTop});
    panel.m_ArmorSprite = &AddIcon(stats, "Armour", {kGearLeft + 2.0f * kIconGap, kGearTop});
    panel.m_HealthLevelText = &AddText(stats, "Health level", {kGearLeft + 3.0f * kIconGap + 10.0f, kGearTop}, 10.0f);
    panel.m_HealthLevelText->SetColor(kHealthLevelColor);
    panel.m_MagicLevelText = &AddText(stats, "Magic level", {kGearLeft + 4.0f * kIconGap + 10.0f, kGearTop}, 10.0f);
    panel.m_MagicLevelText->SetColor(kMagicLevelColor);
    // AddText makes labels 340 units wide. These two are centred at 100 and 120, so a width of 20
    // lets them sit side by side without overlapping.
    for (engine::TextLabel* t : {panel.m_HealthLevelText.Get(), panel.m_MagicLevelText.Get()})
        engine::RectOf(t->GetObject()).SetSizeDelta({20.0f, 18.0f});
}

// The hero as he stood, drawn from his first idle frame; a picture, so it never glows.
void BuildHeroFigure(EndOfRunPanel& panel, engine::SceneObject& root)
{
    engine::SceneObject& anchor = root.CreateChild("Hero figure");
    engine::RectOf(anchor).SetAnchoredPosition(kHeroFigurePosition);
    engine::SceneObject& container = anchor.CreateChild("QZ container");
    // The offset belongs to the container, not to the figure, so OnEnable can mirror its x for a
    // hero who faces left without touching the figure.
    engine::RectOf(container).SetAnchoredPosition(EndOfRunPanel::kQZOffsetFacingRight);
    engine::SceneObject& figure = container.CreateChild("QZ");
    engine::RectOf(figure).SetSizeDelta(kHeroFigureSize);
    auto& image = figure.AddComponent<engine::UiImage>();
    image.SetRaycastTarget(false);
    const engine::AnimationClipPtr idle = engine::AnimationLibrary::FindOrPlaceholder(kHeroFigureClip);
    // A clip without frames leaves the image without a sprite, since front() on an empty list
    // would be undefined.
    if (idle && !idle->frames.empty()) image.SetSprite(idle->frames.front());
    panel.m_QZContainer = &container;
    panel.m_RecolourDelvar = &RecolourDelvar::Equip(figure, false);
}

// Items without art of their own get a placeholder named after them.
std::string SmallSprite(const UpgradeItem& item) { return item.m_ItemSmallSprite.empty() ? "item small " + item.m_ID : item.m_ItemSmallSprite; }
std::string PickupSprite(const UpgradeItem& item)
{
    return item.m_ItemRelicPickupSprite.empty() ? "relic pickup " + item.m_ID : item.m_ItemRelicPickupSprite;
}

void ShowSprite(engine::UiImage* image, std::string_view sprite)
{
    if (!image) return;
    image->SetSprite(engine::SpriteLibrary::Get(sprite));
    // Both the image and its object are switched on, because an icon may have been hidden through
    // its object, as the second relic is when there is none to show.
    image->SetEnabled(true);
    image->GetObject().SetActive(true);
}
} // namespace

// Gives the number of gems to move in one update, so large amounts count quickly and the end
// counts slowly. The comparison is strict: 11 left gives a step of 11, while 10 left gives 1. From
// 300 the steps are 76, then 51 three times, then 11 six times, then 1 five times. A remainder of
// zero or less gives 0.
int EndOfRunPanel::GemStep(int remainder)
{
    int step = 1;
    for (const StepRow& row : kGemSteps) {
        if (remainder > row.above) {
            step = row.step;
            break;
        }
    }
    return std::min(step, std::max(remainder, 0));
}

// Both editions get the same objects, and the victory edition then hides or adds a few, so the
// other methods can use the same handles for either. The root is inactive before the panel
// component is added, which keeps the enable sequence from running on a half-built panel. Later
// children lie over earlier ones, so the creation order is also the layering.
EndOfRunPanel& EndOfRunPanel::Build(engine::SceneObject& canvasRoot, bool winEdition)
{
    engine::SceneObject& root = canvasRoot.CreateChild(winEdition ? "End tally" : "End of run panel");
    root.SetActive(false);   // enabling it is what ends a run
    engine::RectOf(root).SetSizeDelta(kPanelSize);
    root.AddComponent<engine::UiImage>().SetColor(kPanelBackground);
    EndOfRunPanel& panel = root.AddComponent<EndOfRunPanel>();
    panel.m_Title = &AddText(root, "Title", {0.0f, 90.0f}, 16.0f);
    panel.m_LeaderboardScore = &AddText(root, "Leaderboard score", {0.0f, 72.0f}, 10.0f);
    BuildTitleHeader(panel, root);
    panel.m_Anim = &root.AddComponent<engine::UiAnimator>();
    // The animator ignores the time scale, as the WaitRealSeconds routines do, so the picture and
    // the clip events keep the same pace even in slowed or stopped time.
    panel.m_Anim->SetUsesUnscaledTime(true);

    engine::SceneObject& gold = root.CreateChild("Gold page");
    panel.pages[0] = &gold;
    Localize::Term(AddText(gold, "Run gems label", {-80.0f, 40.0f}, 10.0f), kGemsTerm);
    panel.m_GemGoldText = &AddText(gold, "Run gems", {-80.0f, 22.0f}, 14.0f);
    Localize::Term(AddText(gold, "Bank label", {80.0f, 40.0f}, 10.0f), kBankTerm);
    panel.m_ChestGoldText = &AddText(gold, "Bank", {80.0f, 22.0f}, 14.0f);
    panel.m_GoldLostValue = &AddText(gold, "Gold lost", {-80.0f, 4.0f}, 10.0f);
    // The share of the run's gems the money bags keep: each bag's picture over its gems, one line naming them.
    engine::TextLabel& keptLabel = AddText(gold, "Kept in bags label", {0.0f, -14.0f}, 8.0f);
    Localize::Term(keptLabel, kKeptInBagsTerm);
    keptLabel.GetObject().SetActive(false);
    panel.m_KeptInBagsLabel = &keptLabel.GetObject();
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& bag = gold.CreateChild("Bag " + std::to_string(i));
        // The three bags stand at x = -40, 0 and 40, and stay inactive until BagCoroutine or
        // InstantlyBankGems knows how many are needed.
        engine::RectOf(bag).SetAnchoredPosition({-40.0f + 40.0f * static_cast<float>(i), -34.0f});
        auto& b = bag.AddComponent<EndOfRunBag>();
        engine::SceneObject& picture = bag.CreateChild("Bag picture");
        engine::RectOf(picture).SetSizeDelta(kBagPictureSize);
        engine::RectOf(picture).SetAnchoredPosition({0.0f, 4.0f});
        auto& pictureImage = picture.AddComponent<engine::UiImage>();
        pictureImage.SetSprite(engine::SpriteLibrary::Get(kBagSprite));
        pictureImage.SetRaycastTarget(false);
        b.m_GemsText = &AddText(bag, "Gems", {0.0f, -10.0f}, 9.0f);
        engine::RectOf(b.m_GemsText->GetObject()).SetSizeDelta({38.0f, 12.0f});
        panel.m_EndofRunBags[static_cast<size_t>(i)] = &b;
        bag.SetActive(false);
    }
    BuildHeroFigure(panel, root);
    engine::SceneObject& stats = root.CreateChild("Stats page");
    panel.pages[1] = &stats;
    BuildStatsPage(panel, stats);
    stats.SetActive(false);

    panel.m_ContinueText = &AddText(root, "Continue", {-80.0f, kChoiceY}, 10.0f);
    Localize::Term(*panel.m_ContinueText, kBackToSurfaceTerm);
    engine::SceneObject& digAgain = root.CreateChild("Dig again");
    panel.m_DigAgainElements = &digAgain;
    panel.m_DigAgainText = &AddText(digAgain, "Dig again text", {80.0f, kChoiceY}, 10.0f);
    Localize::Term(*panel.m_DigAgainText, kDigAgainTerm);
    engine::SceneObject& rebuy = root.CreateChild("Rebuy loadout elements");
    panel.m_RebuyLoadoutElements = &rebuy;
    Localize::Term(AddText(rebuy, "Rebuy text", {0.0f, kRebuyY}, 10.0f), kRebuyTerm);
    // The message shares its position with the re-buy line, so the two must not show together:
    // HandleChoice hides the line when it shows the message, and OnEnable hides the message again.
    panel.m_RebuyMessage = &AddText(root, "Rebuy message", {0.0f, kRebuyY}, 9.0f);
    panel.m_RebuyMessage->GetObject().SetActive(false);
    panel.m_PageHint = &AddText(root, "Page hint", kPageHintPosition, 8.0f);
    engine::RectOf(panel.m_PageHint->GetObject()).SetSizeDelta({90.0f, 12.0f});
    panel.m_PageHint->GetObject().SetActive(false);
    panel.m_RebuyLoadoutUI = &RebuyLoadoutUI::Build(root);
    panel.m_NavInfo = &NavigationInfo::Build(root, NavigationInfo::NAV_INFO::OK_BACK);
    engine::RectOf(panel.m_NavInfo->GetObject()).SetAnchoredPosition(kNavInfoPosition);
    panel.m_NavInfo->GetObject().SetActive(false);
    panel.m_WinEdition = winEdition;
    if (winEdition) {
        // A completed run goes back to its cutscene: one continue line, no dig again.
        panel.m_ContinueText->GetObject().SetActive(false);
        engine::TextLabel& prompt = AddText(root, "Win edition continue prompt", {0.0f, kChoiceY}, 10.0f);
        Localize::Term(prompt, kRunCompleteTerm);
        panel.m_WinEditionContinuePrompt = &prompt.GetObject();
        prompt.GetObject().SetActive(false);
    }
    EndOfRunDescription::Build(panel);   // last: the overlay covers the panel
    return panel;
}

// A source set in m_BagSource takes the place of the bag manager. With neither, the list is empty
// and no gems are withheld. SaveRunResults, BagCoroutine and InstantlyBankGems all read the bags
// here, so the stored and displayed shares come from the same list.
std::vector<int> EndOfRunPanel::CurrentBags() const
{
    if (m_BagSource) return m_BagSource();
    std::vector<int> values;
    if (MoneyBagManager* m = MoneyBagManager::Instance()) {
        for (const auto& bag : m->GetBags()) values.push_back(bag.m_Value);
    }
    return values;
}

// The panel has three bag pictures, so the bags from the third on are summed into the last slot
// and no amount is lost. Bags of 10, 20, 30, 40 and 50 give slots of 10, 20 and 120 with three
// shown; one bag of 10 gives 10, 0 and 0 with one shown.
std::array<int, 3> EndOfRunPanel::BagSlotValues(const std::vector<int>& bags, int& shownSlots)
{
    std::array<int, 3> slots{};
    shownSlots = static_cast<int>(std::min<size_t>(bags.size(), slots.size()));
    for (size_t i = 0; i < bags.size(); ++i) slots[std::min(i, slots.size() - 1)] += bags[i];
    return slots;
}

// Runs twice for one opening. The outer call finds the panel inactive and activates it, which
// triggers OnEnable; that calls back here, refreshes the header and returns at the ActiveSelf
// check. The outer call then goes on to fill the pages. Calling it on an open panel refreshes the
// header but also clears the bag and transition states.
void EndOfRunPanel::ShowPanel()
{
    m_StartedTransition = false;
    m_ShowNavInfo = false;
    m_BagShownStates = {};
    using Session = GameSessionController;
    // The victory edition reads the finished run's own record; the session has moved on by then.
    const RunHistory* history = RunHistory::Current();
    const bool leaderboard = m_WinEdition ? history && history->HasFlag(RunHistory::FLAG::LEADERBOARD_RUN)
                                          : Session::LeaderboardState() == Session::LEADERBOARD_STATE::PLAYING_RUN;
    if (m_Anim) m_Anim->SetBool(kLeaderboardParam, leaderboard);
    if (m_Title) m_Title->SetColor(engine::Color::White());
    SetHeaderLook(m_TitleHeader.Get(), m_HeaderRule, engine::Color::White());
    if (Session::GameMode() == Session::GAME_MODE::ZIROVEMARE) {
        ReplaceHeaderForZirovemare();
    } else if (m_Title) {
        if (leaderboard) {
            const bool daily = Session::LeaderboardChallenge == Session::LEADERBOARD_CHALLENGE::DAILY_RUN;
            Localize::Term(*m_Title, daily ? kDailyRunTerm : kWeeklyRunTerm);
        } else {
            Localize::Term(*m_Title, kDigResultsTerm);
        }
    }
    // The outer call writes this before OnEnable has read the run's gems; the nested call then
    // writes it again with the current amount.
    if (m_LeaderboardScore) m_LeaderboardScore->SetText(leaderboard ? std::to_string(m_GemsToAdd) : std::string());
    if (RecolourDelvar* look = m_RecolourDelvar.Get()) {
        const Inventory* inv = Inventory::Player1Inventory;
        look->RecolourForArmour(inv ? inv->GetCurrentArmour() : nullptr);
    }
    // This check ends the nested call from OnEnable, and without it the display work below would
    // be done twice.
    if (GetObject().ActiveSelf()) return;

    GetObject().SetActive(true);   // runs the enable sequence
    // This has to follow the activation, since OnEnable is what sets both numbers. The run's gems
    // are then shown as 0 because the first count climbs from there.
    DisplayGoldCounts(m_GemsToAdd, m_ShownBank);
    if (m_GemGoldText) m_GemGoldText->SetText("0");
    std::vector<const UpgradeItem*> items;
    if (const Inventory* inv = Inventory::Player1Inventory) {
        for (const std::string& id : TempItemIds()) {
            // Ids that the item table doesn't know are left out, so the display methods can use
            // the pointers without testing them.
            if (const UpgradeItem* item = inv->GetItemByID(id)) items.push_back(item);
        }
    }
    DisplayMoveList(items);
    DisplayBuffList(items);
    DisplayGear();
    if (s_Services.deactivateAllLevels) s_Services.deactivateAllLevels();
}

// An assigned source comes first, then the list saved at completion for the victory edition, and
// last the live hero's buffs. Without a stage or buffs the result is empty.
std::vector<std::string> EndOfRunPanel::TempItemIds() const
{
    if (m_TempItemSource) return m_TempItemSource();
    if (m_WinEdition) return RunCompletion::m_SavedTempItems;
    const StageController* stage = StageController::Instance();
    const HeroItemBuffs* buffs = stage ? HeroItemBuffs::Of(stage->m_Player) : nullptr;
    return buffs ? buffs->m_TempItems : std::vector<std::string>{};
}

void EndOfRunPanel::DisplayMoveList(const std::vector<const UpgradeItem*>& items)
{
    for (const UpgradeItem* item : items) {
        if (item->m_Type != UpgradeItem::TYPE::MOVE) continue;
        // Move types count from 1 and the icon array from 0, so type 1 goes to slot 0. A type
        // outside the array's range is skipped, which keeps the index valid.
        const int type = static_cast<int>(item->m_MoveType);
        if (type < 1 || type > static_cast<int>(m_MoveIcons.size())) continue;
        ShowSprite(m_MoveIcons[static_cast<size_t>(type - 1)].Get(), SmallSprite(*item));   // a later one wins
        RecordIcon(m_MoveIcons[static_cast<size_t>(type - 1)].Get(), item);
    }
}

// Fills the lists in item order, a fixed number per list. With five per list, the seventh buff has
// n = 6: list 6 / 5 = 1, position 6 % 5 = 1, so x = 20. Earlier icons are destroyed first, and
// CheckItemPress later drops its entries for them.
void EndOfRunPanel::DisplayBuffList(const std::vector<const UpgradeItem*>& items)
{
    // At least one per list, since the value is used as a divisor below.
    const int perPage = std::max(1, m_BuffsPerPage);
    for (const auto& list : m_BuffListParents) {
        if (!list) continue;
        while (list->ChildCount() > 0) engine::DestroyImmediate(list->Child(0));
    }
    size_t n = 0;
    for (const UpgradeItem* item : items) {
        if (item->m_Type != UpgradeItem::TYPE::BUFF) continue;
        const size_t listIndex = n / static_cast<size_t>(perPage);
        // Past the last list, another list takes the next page of buffs.
        while (listIndex >= m_BuffListParents.size() && pages[1])
            m_BuffListParents.push_back(&AddBuffList(*pages[1], m_BuffListParents.size()));
        // Without a stats page no further list can be made, so the buffs that don't fit are left
        // out.
        if (listIndex >= m_BuffListParents.size() || !m_BuffListParents[listIndex]) break;
        engine::SceneObject& list = *m_BuffListParents[listIndex];
        const float x = kIconGap * static_cast<float>(n % static_cast<size_t>(perPage));
        engine::UiImage& icon = AddIcon(list, "Buff " + item->m_ID, {x, 0.0f});
        ShowSprite(&icon, SmallSprite(*item));
        RecordIcon(&icon, item);
        ++n;
    }
    if (m_NoneObject) m_NoneObject->SetActive(items.empty());
    for (const auto& list : m_BuffListParents) {
        if (list) list->SetActive(list->ChildCount() > 0);
    }
}

void EndOfRunPanel::DisplayGear()
{
    const Inventory* inv = Inventory::Player1Inventory;
    const RunHistory* history = RunHistory::Current();
    const auto stored = [&](RunHistory::STRING::ID id) -> const UpgradeItem* {
        // An empty stored id means that nothing was recorded, and is treated the same as a missing
        // inventory or history.
        if (!inv || !history || history->GetString(id).empty()) return nullptr;
        return inv->GetItemByID(history->GetString(id));
    };
    const UpgradeItem* relic1 = stored(RunHistory::STRING::ID::RELIC_1);
    const UpgradeItem* relic2 = stored(RunHistory::STRING::ID::RELIC_2);
    // This is done before the branch so that a missing relic also clears the icon's earlier item;
    // otherwise a press could open a description that no longer matches the picture.
    RecordIcon(m_RelicSprite.Get(), relic1);
    // The second relic is shown only beside a first one. With no first relic, the first slot gets
    // the empty sprite and the second is hidden.
    if (relic1) {
        ShowSprite(m_RelicSprite.Get(), PickupSprite(*relic1));
        if (relic2) ShowSprite(m_SecondRelicSprite.Get(), PickupSprite(*relic2));
        else if (m_SecondRelicSprite) m_SecondRelicSprite->GetObject().SetActive(false);
    } else {
        ShowSprite(m_RelicSprite.Get(), m_EmptyRelicSprite);
        if (m_SecondRelicSprite) m_SecondRelicSprite->GetObject().SetActive(false);
    }
    const std::string armourId = history && !history->GetString(RunHistory::STRING::ID::ARMOUR).empty()
                                     ? history->GetString(RunHistory::STRING::ID::ARMOUR)
                                     : std::string(kDefaultArmour);
    if (const UpgradeItem* armour = inv ? inv->GetItemByID(armourId) : nullptr) {
        ShowSprite(m_ArmorSprite.Get(), SmallSprite(*armour));
        RecordIcon(m_ArmorSprite.Get(), armour);
        // ShowPanel has already coloured the figure for the armour worn now; this colours it again
        // for the armour shown on the page, so that the figure and the icon agree.
        if (RecolourDelvar* look = m_RecolourDelvar.Get()) look->RecolourForArmour(armour);
    }
    // The victory edition shows the levels stored when the run ended.
    using ID = RunHistory::INT::ID;
    int health = 0;
    // Magic starts from the inventory's level and health from 0. The victory edition replaces both
    // with recorded values, or 0 without a history, while the other edition reads health from the
    // live health bar if there is one.
    int magic = inv ? inv->MaxMagicLevel() : 0;
    if (m_WinEdition) {
        health = history ? history->GetInt(ID::HEALTH_LEVEL_AT_END_OF_RUN) : 0;
        magic = history ? history->GetInt(ID::MAGIC_LEVEL_AT_END_OF_RUN) : 0;
    } else if (const UICanvas* canvas = UICanvas::UI(); canvas && canvas->m_HealthBar) {
        health = canvas->m_HealthBar->Bar().GetTotalTempPips();
    }
    if (m_HealthLevelText) m_HealthLevelText->SetText(std::to_string(health));
    if (m_MagicLevelText) m_MagicLevelText->SetText(std::to_string(magic));
}

void EndOfRunPanel::HidePanel() { GetObject().SetActive(false); }

// Ends the run in a fixed order: read the gems, reset the flags, work out the options, save, show,
// then start the opening clip and send the reports. The saving comes before any animation, so what
// the player sees later can't change what was stored. Activating the object again would count and
// bank another ended run.
void EndOfRunPanel::OnEnable()
{
    const RunHistory* history = RunHistory::Current();
    m_GemsToAdd = m_WinEdition ? (history ? history->GetInt(RunHistory::INT::ID::GEMS_TOTAL_AT_END_OF_RUN) : 0)
                               : StageController::GoldInRun;
    if (m_WinEdition && s_Services.victoryStatistics) s_Services.victoryStatistics(m_GemsToAdd);
    lockPages = true;
    m_TransferComplete = false;
    m_FinishedAnim = false;
    m_DigAgain = false;
    m_SkipPresses = 0;
    if (m_Anim) {
        for (std::string_view flag : kSkipParams) m_Anim->SetBool(flag, false);
    }
    pageIndex = 1;

    // Counting this run's end decides the options; a damaged count below 0 reads 0.
    totalRuns = std::max(0, SaveManager::GetInt(kTotalRunsKey, 0));
    // totalRuns is the count before this run is added. A stored 2 means this is the third ended
    // run, and 2 > 1 allows digging again; a stored 1 doesn't.
    allowDigAgain = totalRuns > kRunsBeforeDigAgain;
    allowRebuyLoadout = !m_WinEdition && RebuyLoadoutUI::ShouldShowRebuyLoadoutUI(true);
    // It needs m_GemsToAdd and totalRuns from above, and sets m_ShownBank for the display. It also
    // has to run before the bag animation starts taking the bags' share out of m_GemsToAdd.
    SaveRunResults();
    if (m_DigAgainElements) m_DigAgainElements->SetActive(allowDigAgain && !m_WinEdition);
    if (m_WinEditionContinuePrompt) m_WinEditionContinuePrompt->SetActive(m_WinEdition);
    if (m_RebuyLoadoutElements) m_RebuyLoadoutElements->SetActive(allowRebuyLoadout);
    if (m_RebuyLoadoutUI) m_RebuyLoadoutUI->GetObject().SetActive(false);
    skippedTransfer = false;

    ShowPanel();   // header only: the panel is active now
    // The figure stands on the hero's side.
    if (engine::SceneObject* container = m_QZContainer.Get()) {
        const Player* hero = StageController::CurrentHero();
        const bool right = !hero || hero->IsFacingRight();
        // Only x is mirrored. With no hero to ask, the figure takes the right-facing place.
        engine::RectOf(*container).SetAnchoredPosition({right ? kQZOffsetFacingRight.x : -kQZOffsetFacingRight.x, kQZOffsetFacingRight.y});
    }
    for (auto& bag : m_EndofRunBags) {
        if (bag) bag->GetObject().SetActive(false);
    }
    if (m_KeptInBagsLabel) m_KeptInBagsLabel->SetActive(false);
    if (m_RebuyMessage) m_RebuyMessage->GetObject().SetActive(false);
    // Played after the resets above, because a clip without a table runs its events at once. Those
    // events set m_FinishedAnim and unlock the pages, and resetting later would undo them.
    PlayClip(m_WinEdition ? kWinStartClip : kStartClip);

    // The session uploads a completed run's score itself.
    if (!m_WinEdition) RunEndReport::UploadLeaderboardScores(RunEndReport::CurrentFacts());
    const RunEndFacts facts = RunEndReport::CurrentFacts();
    AnalyticsEvent e{"end_run", {}};
    e.values.emplace_back("version number", std::string(RunAnalytics::kVersionNumber));
    e.values.emplace_back("seed", std::to_string(GameSessionController::Seed));
    e.values.emplace_back("armour", facts.armour);
    e.values.emplace_back("complete", m_WinEdition ? "true" : "false");
    e.values.emplace_back("world reached", std::to_string(GearMenuMap::m_CurrentWorldIndex));
    // This is the run's full amount, as the bags' share is taken off later, in BagCoroutine or on
    // a skip.
    e.values.emplace_back("gems added", std::to_string(m_GemsToAdd));
    using INT = RunHistory::INT::ID;
    const auto recorded = [history](INT id) { return std::to_string(history ? history->GetInt(id) : 0); };
    e.values.emplace_back("gems spent", recorded(INT::GEMS_SPENT));
    e.values.emplace_back("max HP", recorded(INT::HEALTH_LEVEL_AT_END_OF_RUN));
    e.values.emplace_back("max MP", recorded(INT::MAGIC_LEVEL_AT_END_OF_RUN));
    RunAnalytics::SendCustomEvent(std::move(e));
}

void EndOfRunPanel::OnDisable()
{
    skippedTransfer = false;
    // When the panel is hidden in the middle of a count, StepCounting no longer runs to stop the
    // sound at the end.
    StopCounterSound();
}

// Starts a clip's events, with at most one clip waiting at a time: a new clip cancels the events
// the previous one hasn't reached yet. If PanelClips has a table for it, the events follow their
// times in a routine; otherwise the matching fallback row runs before this returns. Callers
// therefore have to set their state before calling.
void EndOfRunPanel::PlayClip(std::string_view clip)
{
    if (m_ClipCor) {
        StopRoutine(m_ClipCor);
        m_ClipCor = {};
    }
    if (const std::vector<PanelClipEvent>* events = PanelClips::Find(clip)) {
        std::vector<std::string> names;
        std::vector<float> times;
        for (const PanelClipEvent& e : *events) {
            names.push_back(e.event);
            times.push_back(e.timeSeconds);
        }
        // The names and times are moved into the routine's own parameters, because it goes on
        // after this function's local vectors are gone.
        m_ClipCor = StartRoutine(DoClip(std::move(names), std::move(times)));
        return;
    }
    for (const Fallback& f : Fallbacks()) {
        if (f.clip != clip) continue;
        for (std::string_view e : f.events) RunClipEvent(e);
    }
}

// Times count from the clip's start, so each wait covers the difference. Events at 0.2, 0.2 and
// 0.5 wait 0.2 seconds, run two events together, then wait 0.3 more. A time that is not later than
// the last one runs without waiting.
engine::Routine EndOfRunPanel::DoClip(std::vector<std::string> events, std::vector<float> times)
{
    float elapsed = 0.0f;
    for (size_t i = 0; i < events.size(); ++i) {
        if (times[i] > elapsed) {
            co_await engine::WaitRealSeconds(times[i] - elapsed);
            elapsed = times[i];
        }
        RunClipEvent(events[i]);
    }
    // Clearing the handle tells PlayClip that there is no routine left to stop.
    m_ClipCor = {};
}

// Connects event names from the clip tables and from Fallbacks to methods. A name missing here is
// logged and otherwise ignored, so a new event needs a branch in this chain.
void EndOfRunPanel::RunClipEvent(std::string_view event)
{
    if (event == "ShowGoldPage") ShowGoldPage();
    else if (event == "ShowStatsPage") ShowStatsPage();
    else if (event == "TriggerInitialGoldTransfer") TriggerInitialGoldTransfer();
    else if (event == "DisplayBags") DisplayBags();
    else if (event == "FinishedStartAnimation") FinishedStartAnimation();
    else if (event == "FinishedDigAgainTransition") FinishedDigAgainTransition();
    else if (event == "FinishedBackToSurfaceTransition") FinishedBackToSurfaceTransition();
    else if (event == "PlayChangePageSound") Play(kPageSound, kPageVolume);
    else if (event == "UnlockPages") lockPages = false;
    else engine::Log::Error("end-of-run panel: unknown clip event '" + std::string(event) + "'");
}

void EndOfRunPanel::ShowGoldPage()
{
    if (pages[0]) pages[0]->SetActive(true);
    if (pages[1]) pages[1]->SetActive(false);
}

void EndOfRunPanel::ShowStatsPage()
{
    if (pages[0]) pages[0]->SetActive(false);
    if (pages[1]) pages[1]->SetActive(true);
}

void EndOfRunPanel::DisplayGoldCounts(int run, int total)
{
    if (m_GemGoldText) m_GemGoldText->SetText(Clamped(run));
    if (m_ChestGoldText) m_ChestGoldText->SetText(Clamped(total));
}

void EndOfRunPanel::StartCounterSound()
{
    SoundManager::Play(kCounterSound, kMenuVolume, true);
    m_CounterSoundPlaying = true;
}

void EndOfRunPanel::StopCounterSound()
{
    // The flag makes repeated calls do nothing, which lets a finished count, a skip and OnDisable
    // each call this without knowing whether the sound was started.
    if (!m_CounterSoundPlaying) return;
    SoundManager::Stop(kCounterSound);
    m_CounterSoundPlaying = false;
}

// Arms the first count, in which the gems text climbs from 0 to the run's amount; StepCounting
// does the steps. A run with no gems makes no sound and ends on its first step.
void EndOfRunPanel::TriggerInitialGoldTransfer()
{
    m_InitialGold = 0;
    m_InitialGoldTransferActive = true;
    if (m_GemsToAdd > 0) StartCounterSound();
}

void EndOfRunPanel::DisplayBags()
{
    // A sequence that is still running is stopped first, so two routines can't take the same bags
    // off m_GemsToAdd.
    if (m_BagCor) StopRoutine(m_BagCor);
    m_BagCor = StartRoutine(BagCoroutine());
}

// Takes the bags' shares off the run's gems one at a time, then starts the count into the bank.
// With 300 gems and bags of 30 and 20, the gems text goes to 270 and then 250, and those 250 are
// what the second count moves. SaveRunResults banked the same 250 when the panel opened.
engine::Routine EndOfRunPanel::BagCoroutine()
{
    if (m_WinEdition) {
        // No bags after a completed run.
        co_await engine::WaitRealSeconds(kAfterBagsSeconds);
        m_BagCor = {};
        TriggerGoldTransfer();
        co_return;
    }
    int shown = 0;
    const std::array<int, 3> values = BagSlotValues(CurrentBags(), shown);
    for (int i = 0; i < 3; ++i) {
        // All the bags in use are made visible together before any amount is taken; InitBag then
        // fills them in turn.
        if (auto* bag = m_EndofRunBags[static_cast<size_t>(i)].Get()) bag->GetObject().SetActive(i < shown);
    }
    if (m_KeptInBagsLabel) m_KeptInBagsLabel->SetActive(shown > 0);
    if (skippedTransfer) {
        m_BagCor = {};
        co_return;
    }
    co_await engine::WaitRealSeconds(kBagStartSeconds);
    for (int i = 0; i < shown; ++i) {
        const size_t s = static_cast<size_t>(i);
        // Tested again after each wait, because a skip may have come in between. InstantlyBankGems
        // has then already taken the remaining bags and marked them, so taking them here would
        // subtract them twice.
        if (skippedTransfer || m_BagShownStates[s]) continue;
        m_GemsToAdd -= values[s];
        if (m_GemGoldText) m_GemGoldText->SetText(Clamped(m_GemsToAdd));
        m_BagShownStates[s] = true;
        if (auto* bag = m_EndofRunBags[s].Get()) bag->InitBag(values[s]);
        const std::string lost = "- " + std::to_string(values[s]);
        if (m_GoldLostValue) m_GoldLostValue->SetText(lost);
        PlayClip(kBagRemoveClip);
        co_await engine::WaitRealSeconds(kBagGapSeconds);
    }
    co_await engine::WaitRealSeconds(kAfterBagsSeconds);
    m_BagCor = {};
    // After a skip this call returns at once, since skippedTransfer is set.
    TriggerGoldTransfer();
}

void EndOfRunPanel::TriggerGoldTransfer()
{
    if (skippedTransfer) return;
    m_GoldTransferActive = true;
    // The victory edition counts on separate copies that start from the gems and the bank saved at
    // completion, and leaves m_GemsToAdd as it is. BankLateGems and StepCounting therefore choose
    // their counter by edition.
    if (m_WinEdition) {
        locGoldInRun = m_GemsToAdd;
        locTotalGold = RunCompletion::m_SavedTotalGold;
    }
    if (m_GemsToAdd > 0) StartCounterSound();
}

void EndOfRunPanel::SaveRunResults()
{
    // The whole end of the run goes into one save as the panel opens: the count of ended runs, the
    // bank with this run's gems (less the money bags' share), the lifetime statistics and the run
    // history. The count that follows only shows the bank filling, so a kill or a crash during it
    // neither counts a run without its gems nor loses them.
    SaveManager::SetInt(kTotalRunsKey, totalRuns + 1);
    // Read before totalGold is raised below, as this is where the visible count starts. Read
    // afterwards, it would already include the run's gems, and the animation would add them a
    // second time.
    m_ShownBank = m_WinEdition ? RunCompletion::m_SavedTotalGold : StageController::totalGold;
    int bagGems = 0;
    if (!m_WinEdition) {
        int shown = 0;
        for (int value : BagSlotValues(CurrentBags(), shown)) bagGems += value;
    }
    // With 300 gems and bags worth 50, 250 go to the bank. The lower limit of 0 keeps bags worth
    // more than the run's gems from reducing the bank.
    StageController::totalGold += std::max(0, m_GemsToAdd - bagGems);
    // Remembers how much of GoldInRun has been dealt with, so that BankLateGems can recognise gems
    // added after this point.
    m_RunGoldStored = StageController::GoldInRun;
    SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    if (const DigResults* stats = DigResults::Instance()) stats->SavePlayerStats();
    // The history is written before Save so that it goes into the same save as the count and the
    // bank.
    if (RunHistory* history = RunHistory::Current()) history->Serialize();
    SaveManager::Save();
    GameSessionController::RunEndStored = true;
}

// Banks gems that reach GoldInRun while the panel is already open. It runs on each update and
// compares with the amount last stored: if 300 was stored and GoldInRun is now 320, the 20 are
// banked and saved at once. When nothing new has come in it returns before saving, so an idle
// panel doesn't write a save each frame.
void EndOfRunPanel::BankLateGems()
{
    const int late = StageController::GoldInRun - m_RunGoldStored;
    if (late <= 0) return;
    m_RunGoldStored = StageController::GoldInRun;
    StageController::totalGold += late;
    SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    SaveManager::Save();
    // The display depends on how far the count is. After a skip or a finished count, nothing is
    // left to animate, so the shown bank jumps. During the victory edition's transfer, the gems
    // join its own counter. In other cases they join m_GemsToAdd, and the count that is running or
    // still to come includes them.
    if (skippedTransfer || m_TransferComplete) {
        m_ShownBank += late;
        locTotalGold += late;
        DisplayGoldCounts(m_WinEdition ? locGoldInRun : m_GemsToAdd, m_ShownBank);
    } else if (m_WinEdition && m_GoldTransferActive) {
        locGoldInRun += late;
    } else {
        m_GemsToAdd += late;
    }
}

// Makes one step per update for whichever count is active. The first count raises the gems text to
// the run's amount; the second moves gems from the run's number to the bank's number. Neither
// touches StageController::totalGold.
void EndOfRunPanel::StepCounting()
{
    if (m_InitialGoldTransferActive) {
        if (m_InitialGold < m_GemsToAdd) {
            m_InitialGold += GemStep(m_GemsToAdd - m_InitialGold);
            if (m_GemGoldText) m_GemGoldText->SetText(Clamped(m_InitialGold));
        }
        // A separate test from the one above, so that a count that has just arrived, or had
        // nothing to do, ends in the same update.
        if (m_InitialGold >= m_GemsToAdd) {
            m_InitialGoldTransferActive = false;
            StopCounterSound();
        }
    }
    if (m_GoldTransferActive) {
        // The bank was stored as the panel opened: the count only shows it.
        if ((m_WinEdition ? locGoldInRun : m_GemsToAdd) < 1) {
            StopCounterSound();
            m_GoldTransferActive = false;
            m_TransferComplete = true;
        } else if (m_WinEdition) {
            const int step = GemStep(locGoldInRun);
            locGoldInRun -= step;
            locTotalGold += step;
            // m_ShownBank moves along with locTotalGold, although the text uses the latter,
            // because BankLateGems displays m_ShownBank once the count is done.
            m_ShownBank += step;
            DisplayGoldCounts(locGoldInRun, locTotalGold);
        } else {
            const int step = GemStep(m_GemsToAdd);
            m_GemsToAdd -= step;
            m_ShownBank += step;
            DisplayGoldCounts(m_GemsToAdd, m_ShownBank);
        }
    }
}

// The first press ends the counting; this and the next two presses also raise one animator flag
// each, in order. The limit of three keeps m_SkipPresses a valid index from 0 to 2, so it must not
// exceed the number of entries in kSkipParams.
void EndOfRunPanel::PressSkip()
{
    if (m_SkipPresses >= kMaxSkipPresses) return;
    InstantlyBankGems();
    if (m_Anim) m_Anim->SetBool(kSkipParams[static_cast<size_t>(m_SkipPresses)], true);
    ++m_SkipPresses;
}

// Replaces the normal title with one that carries the difficulty level. Both spellings of the
// placeholder are filled in, and Japanese text gets full-width digits. With level 12, "<x>" in the
// term becomes "12".
void EndOfRunPanel::ReplaceHeaderForZirovemare()
{
    const std::string digits = std::to_string(DifficultySettings::DifficultyLevel());
    const std::string level = engine::Localization::CurrentLanguage() == "Japanese" ? Utilities::ToFullWidthNumbers(digits) : digits;
    std::string title = engine::Localization::Translate(kZirovemareTitleTerm);
    ReplaceAll(title, "<x>", level);
    ReplaceAll(title, "<X>", level);
    if (m_Title) {
        m_Title->SetText(RemoveColorTags(std::move(title)));
        m_Title->SetColor(kZirovemareTitleColor);
    }
    SetHeaderLook(m_TitleHeader.Get(), m_HeaderRuleVazovi, kZirovemareCornerColor);
}

// Brings the display to its final numbers in one go. Bags not yet revealed are taken off, and the
// rest goes onto the shown bank. With 300 gems and bags of 30 and 20, of which the first was
// already shown, m_GemsToAdd is 270; taking off 20 leaves 250 for the bank. If the second count
// had begun, only what it had not yet moved is added.
void EndOfRunPanel::InstantlyBankGems()
{
    if (skippedTransfer) return;
    StopCounterSound();
    // Set early because BagCoroutine may still be waiting: it reads this flag when it wakes and
    // takes no further bags, and TriggerGoldTransfer then refuses to start a count.
    skippedTransfer = true;
    m_InitialGoldTransferActive = false;
    m_GoldTransferActive = false;
    int shown = 0;
    const std::array<int, 3> values = BagSlotValues(CurrentBags(), shown);
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t s = static_cast<size_t>(i);
        if (auto* bag = m_EndofRunBags[s].Get()) bag->GetObject().SetActive(i < shown);
        // Bags that were already revealed have had their share taken off m_GemsToAdd, so they are
        // not summed again.
        if (i >= shown || m_BagShownStates[s]) continue;
        m_BagShownStates[s] = true;
        if (auto* bag = m_EndofRunBags[s].Get()) bag->InitBag(values[s]);
        sum += values[s];
    }
    m_GemsToAdd -= sum;
    m_ShownBank += std::max(0, m_GemsToAdd);   // banked and saved as the panel opened
    m_GemsToAdd = 0;
    engine::Log::Info("InstantlyBankGems: " + std::to_string(StageController::totalGold));
    DisplayGoldCounts(m_GemsToAdd, m_ShownBank);
    // Banked is banked: the pages may turn by swipe as after a full count.
    m_TransferComplete = true;
}

void EndOfRunPanel::FinishedStartAnimation()
{
    // From here on confirm and back choose the way out; before this they skip the counting.
    m_FinishedAnim = true;
    m_ShowNavInfo = true;
    lockPages = false;
}

// Pages are numbered from 1 here, while the pages array starts at 0. Asking for the current page
// or one out of range does nothing.
void EndOfRunPanel::TurnPage(int toPage)
{
    if (toPage == pageIndex || toPage < 1 || toPage > 2) return;
    pageIndex = toPage;
    // The lock must come before PlayClip. The clip's UnlockPages event releases it, and a clip
    // without a table runs that event before PlayClip returns, so locking afterwards would leave
    // the pages locked.
    lockPages = true;
    PlayClip(toPage == 2 ? kPage12Clip : kPage21Clip);
}

// Leaves the panel along the way chosen in m_DigAgain. m_StartedTransition is set early so that
// further presses and page turns are ignored. The closing clip is started last, because its final
// event begins the fade, and without a clip table that happens inside this call.
void EndOfRunPanel::Finish()
{
    engine::Time::SetTimeScale(GameSessionController::GameSpeed);
    m_StartedTransition = true;
    if (auto* description = GetObject().GetComponent<EndOfRunDescription>()) description->CloseDescription();
    m_FinishedAnim = false;
    const bool digAgain = m_DigAgain;
    GearMenuMap::m_WorldsCompleted.clear();
    if (digAgain) GearMenuMap::LeftOverworld();
    if (s_Services.goToEnd) s_Services.goToEnd(!digAgain);
    using Session = GameSessionController;
    if (Session::LeaderboardState() == Session::LEADERBOARD_STATE::PLAYING_RUN)
        Session::SetLeaderboardState(Session::LEADERBOARD_STATE::HAS_COMPLETED_RUN);
    PlayClip(digAgain ? kDigAgainClip : kBackToSurfaceClip);
}

namespace {
// Fades to the game and then runs onComplete. An assigned service takes over the whole job;
// otherwise the transition controller does it.
void FadeToGame(bool irisOut, std::function<void()> onComplete)
{
    if (EndOfRunPanel::Services().fadeToGame) {
        EndOfRunPanel::Services().fadeToGame(irisOut, std::move(onComplete));
        return;
    }
    TransitionController* t = TransitionController::Instance();
    // onComplete is passed as a copy here, so it is still available below when there is no
    // controller or FadeIn returns false.
    if (t && t->FadeIn(TransitionController::SCENE::GAME, onComplete, false, TransitionController::TRANSITION_COLOR::BLACK, irisOut))
        return;
    if (onComplete) onComplete();   // no transition: the run still ends
}
} // namespace

void EndOfRunPanel::FinishedDigAgainTransition()
{
    // The fade ends later, when the panel may be gone. The callback holds a handle and tests it
    // before touching the panel, while the cost and the restart don't need the panel at all.
    engine::Handle<EndOfRunPanel> self(this);
    FadeToGame(false, [self] {
        const RunHistory* history = RunHistory::Current();
        if (history && history->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT)) {
            // The cost is taken off the bank before DoDigAgain resets the game, and only if the
            // loadout was bought again on this panel.
            ApplyLoadoutCost();
            if (EndOfRunPanel* panel = self.Get()) panel->DisplayGoldCounts(panel->m_GemsToAdd, StageController::totalGold);
        }
        DoDigAgain();
    });
}

void EndOfRunPanel::ApplyLoadoutCost()
{
    StageController::totalGold -= RebuyLoadoutUI::GetTotalCost();
    SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
    SaveManager::Save();
}

bool EndOfRunPanel::IsRebuyPopupOpen() const { return m_RebuyLoadoutUI && m_RebuyLoadoutUI->GetObject().ActiveSelf(); }

void EndOfRunPanel::ToggleRebuyPopup()
{
    if (!m_RebuyLoadoutUI) return;
    const bool open = !IsRebuyPopupOpen();
    m_RebuyLoadoutUI->GetObject().SetActive(open);
    // The type is set after activation, so the popup is already active when it is configured.
    if (open) m_RebuyLoadoutUI->SetType(RebuyLoadoutUI::TYPE::YES_NO);
    Play(kConfirmSound, kMenuVolume);
}

void EndOfRunPanel::FinishedBackToSurfaceTransition()
{
    // Passes true for irisOut, where digging again passes false, and resets the game without
    // moving on to a stage.
    FadeToGame(true, [] {
        if (s_Services.resetGameFromStart) s_Services.resetGameFromStart();
    });
}

// The theme has to be read before the reset, while the history still belongs to the run that has
// just ended. After the reset the history is fetched again, so the restart flag goes on whichever
// record is current then.
void EndOfRunPanel::DoDigAgain()
{
    // A re-bought smuggler's ticket starts the new run in its theme; otherwise the first theme.
    RunHistory* history = RunHistory::Current();
    int theme = 0;
    if (history && history->HasFlag(RunHistory::FLAG::REAPPLIED_LOADOUT) && history->HasFlag(RunHistory::FLAG::USED_SMUGGLER))
        theme = history->GetInt(RunHistory::INT::ID::THEME_SMUGGLED_TO);
    if (s_Services.resetGameFromStart) s_Services.resetGameFromStart();
    if (s_Services.moveToStageOne) s_Services.moveToStageOne(theme);
    if (RunHistory* current = RunHistory::Current()) current->AddFlag(RunHistory::FLAG::USED_DIG_AGAIN_TO_RESTART);
}

// Leaves the victory tally, either at once or by way of a progress popup. The popup is due when
// the run's record asks for it with a 1 and the saved value is not yet 1. If it is due but the
// canvas has no popup, the tally is hidden directly.
void EndOfRunPanel::ContinueFromVictory()
{
    const RunHistory* history = RunHistory::Current();
    const int popupValue = SaveManager::GetInt(kZirovemarePopupKey, 0);
    engine::Log::Info("CURRENT VALUE FROM ZIROVEMARE IS " + std::to_string(popupValue));
    Play(kConfirmSound, kMenuVolume);
    engine::Handle<EndOfRunPanel> self(this);
    // Captures a handle, not the panel itself, because the popup may call this much later.
    auto hide = [self] {
        if (s_Services.onTallyHidden) s_Services.onTallyHidden();
        else engine::Log::Info("end tally hidden");
        if (EndOfRunPanel* panel = self.Get()) panel->HidePanel();
    };
    const bool popupDue = history && history->GetInt(RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY) == 1 && popupValue != 1;
    UICanvas* ui = UICanvas::UI();
    GenericMessagePopup* popup = ui ? ui->m_GenericMessagePopup.Get() : nullptr;
    if (!popupDue || !popup) {
        hide();
        using Session = GameSessionController;
        if (Session::LeaderboardState() == Session::LEADERBOARD_STATE::PLAYING_RUN)
            Session::SetLeaderboardState(Session::LEADERBOARD_STATE::HAS_COMPLETED_RUN);
        return;
    }
    std::deque<GenericMessagePopup::QueuedPopup> queue;
    // The tally isn't hidden here: the hide callback goes along with the queued popup, so the
    // panel stays visible behind it until the callback runs.
    queue.push_back({GenericMessagePopup::TYPE::ZIROVEMARE_MODE_PROGRESS, hide, "", true});
    popup->OpenQueue(std::move(queue), {});
}

// Reads the buttons first and the page turns after them, so a confirm that starts the closing also
// blocks a page turn in the same update.
void EndOfRunPanel::ReadInput()
{
    PlayerInput* in = PlayerInput::instance;
    const bool confirm = in && in->GetSelectButtonDown();
    const bool back = in && in->GetBackButtonDown();
    if (m_WinEdition) {
        UICanvas* ui = UICanvas::UI();
        const bool popupOpen = ui && ui->m_GenericMessagePopup && ui->m_GenericMessagePopup->IsOpen();
        // The victory edition answers only to back, and only after the opening. Setting
        // m_StartedTransition before the call keeps a second press from continuing twice, and an
        // open popup keeps the press for itself.
        if (back && m_FinishedAnim && !popupOpen && !m_StartedTransition) {
            m_StartedTransition = true;
            ContinueFromVictory();
        }
        return;
    }
    const engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    HandleChoice(confirm, back, player && player->GetButtonDown("fire"));
    bool swipeLeft = false;
    bool swipeRight = false;
    // An assigned swipe source replaces the canvas's swipe flags.
    if (m_SwipeSource) {
        std::tie(swipeLeft, swipeRight) = m_SwipeSource();
    } else if (UICanvas* ui = UICanvas::UI()) {
        swipeLeft = ui->m_SwipeLeft;
        swipeRight = ui->m_SwipeRight;
    }
    // TurnPage locks the pages, so after a swipe has turned one, ReadPageKeys returns at its lock
    // check and a key can't turn another in the same update.
    if (m_TransferComplete && !lockPages && !m_StartedTransition && m_FinishedAnim) {
        if (swipeLeft && pageIndex == 1) TurnPage(2);
        else if (swipeRight && pageIndex == 2) TurnPage(1);
    }
    ReadPageKeys(player && (player->GetButtonDown("R") || player->GetButtonDown("right")),
                 player && (player->GetButtonDown("L") || player->GetButtonDown("left")));
}

void EndOfRunPanel::ReadPageKeys(bool next, bool previous)
{
    if (!m_TransferComplete || lockPages || m_StartedTransition || !m_FinishedAnim || IsRebuyPopupOpen()) return;
    if (next && pageIndex == 1) TurnPage(2);
    else if (previous && pageIndex == 2) TurnPage(1);
}

void EndOfRunPanel::UpdatePageHint()
{
    engine::TextLabel* hint = m_PageHint.Get();
    if (!hint) return;
    const bool shown = !m_WinEdition && m_TransferComplete && m_FinishedAnim && !m_StartedTransition;
    // The object is switched only when its state changes, not on each update.
    if (hint->GetObject().ActiveSelf() != shown) hint->GetObject().SetActive(shown);
    if (shown) Localize::Term(*hint, pageIndex == 1 ? kStatsHintTerm : kGemsHintTerm);
}

// Handles one button per update, with confirm before back and back before fire. Before the opening
// is done, confirm and back both skip the counting. Afterwards confirm returns to the surface, or
// digs again with the old loadout if the re-buy popup is open and affordable. Back first closes an
// open popup, and otherwise digs again when that is allowed.
void EndOfRunPanel::HandleChoice(bool confirm, bool back, bool fire)
{
    if (confirm) {
        if (!m_FinishedAnim) {
            PressSkip();
        } else if (!m_StartedTransition) {
            if (IsRebuyPopupOpen() && RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout()) {
                // The flag is what FinishedDigAgainTransition looks for after the fade to charge
                // the loadout; nothing is paid at this point.
                if (RunHistory* history = RunHistory::Current()) history->AddFlag(RunHistory::FLAG::REAPPLIED_LOADOUT);
                m_DigAgain = true;
                m_RebuyLoadoutUI->GetObject().SetActive(false);
            } else {
                // Written explicitly, because Finish reads m_DigAgain to choose between the two
                // ways.
                m_DigAgain = false;
            }
            Play(kConfirmSound, kMenuVolume);
            Finish();
        }
    } else if (back && IsRebuyPopupOpen()) {
        m_RebuyLoadoutUI->GetObject().SetActive(false);
        Play(kBackSound, kMenuVolume);
    } else if (back) {
        if (!m_FinishedAnim) {
            PressSkip();
        } else if (allowDigAgain && !m_StartedTransition) {
            Play(kConfirmSound, kMenuVolume);
            m_DigAgain = true;
            Finish();
        }
    } else if (fire && !m_StartedTransition && allowRebuyLoadout && m_FinishedAnim &&
               RebuyLoadoutUI::PlayerHasEnoughGemsToRebuyLoadout()) {
        ToggleRebuyPopup();
    } else if (fire && !m_StartedTransition && m_FinishedAnim && !m_WinEdition) {
        // The key did nothing: say why, in place of the re-buy line.
        if (engine::TextLabel* message = m_RebuyMessage.Get()) {
            Localize::Term(*message, allowRebuyLoadout ? kNotEnoughGemsTerm : kNoLoadoutTerm);
            message->GetObject().SetActive(true);
            if (m_RebuyLoadoutElements) m_RebuyLoadoutElements->SetActive(false);
        }
        Play(kBackSound, kMenuVolume);
    }
}

void EndOfRunPanel::UpdateNavInfo()
{
    // The touch prompt bar comes with the touch layout; keys show theirs once the opening is done.
    if (m_NavInfo && m_NavInfo->GetObject().ActiveSelf() != m_ShowNavInfo) m_NavInfo->GetObject().SetActive(m_ShowNavInfo);
}

// Passing nullptr as the item makes the description forget the icon. A missing icon or overlay is
// ignored, so the display methods needn't test for either.
void EndOfRunPanel::RecordIcon(engine::UiImage* icon, const UpgradeItem* item)
{
    auto* description = GetObject().GetComponent<EndOfRunDescription>();
    if (description && icon) description->Record(icon->GetObject(), item);
}

void EndOfRunPanel::OnUpdate()
{
    // Input comes first so that a page turn made now has already locked the pages when the
    // description is checked below, which closes it in the same update.
    ReadInput();
    if (auto* description = GetObject().GetComponent<EndOfRunDescription>()) {
        // Turning a page closes an open description.
        if (lockPages) description->CloseDescription();
        description->CheckItemPress();
    }
    // Late gems are added before the count steps, so they are part of this update's step and a
    // count about to end doesn't finish without them.
    BankLateGems();
    StepCounting();
    UpdateNavInfo();
    UpdatePageHint();
}
