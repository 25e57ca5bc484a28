/*
 * Runs the one tombola screen shared by all tombolas: it picks the prizes, words the offer, takes
 * the payment, plays the draw and hands the prize over. SetItemSelection fills a tombola's prize
 * list, Open copies it and starts the dialogue, and the answer arrives in EndOfDialogue. Until
 * then FrameStep reveals the tiles and handles descriptions in real time. Afterwards FixedStep
 * counts through the draw, the prize display and the closing, one timer at a time. The prize is
 * settled at payment, so the draw's stepping and LastFlashedIndex must follow the same rule.
 */
#include "shops/TombolaUI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/LogOnce.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Inventory.hpp"
#include "shops/ShopCatalogue.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Tombola.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr float kFoodChance = 0.4f;
constexpr std::string_view kBlueprint = "BLUEPRINT";
constexpr std::string_view kHeartContainer = "TEMP_HEART_CONTAINER";
constexpr std::string_view kMagicContainer = "MAX_MAGIC_CONTAINER";
constexpr std::string_view kDearerGemFrom = "index=1";
constexpr std::string_view kDearerGemTo = "index=7";
// Dialogue lines count from zero: the tiles appear during the second line, and the price question
// is the third.
constexpr int kQuestionLine = 2;
constexpr int kRevealLine = 1;

bool Contains(const std::vector<std::string>& ids, std::string_view id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns null for an unknown ID, which the list builders take as leaving that item out.
const UpgradeItem* Find(const std::vector<UpgradeItem>& table, std::string_view id, std::string_view what)
{
    const UpgradeItem* item = Inventory::FindItemByID(id, &table);
    // Every tombola meets the same gap: it is named once.
    if (!item) LogOnce("tombola: no item \"" + std::string(id) + "\" for " + std::string(what) + "; left out");
    return item;
}
} // namespace

TombolaUI& TombolaUI::Get()
{
    // One instance for the whole program, so the dialogue callback that captures its address in
    // Open stays valid; Reset assigns over the object and does not move it.
    static TombolaUI screen;
    return screen;
}

void TombolaUI::Reset()
{
    // The count goes on: a view still holding the last opening's strip rebuilds it.
    const int openings = m_Openings;
    *this = TombolaUI{};
    m_Openings = openings;
}

// Gathers everything a tombola could offer: buffs except two, a random share of the foods, the
// moves, then eggs and keys. What the hero owns is not looked at here but in CreateList.
std::vector<UpgradeItem> TombolaUI::GetTombolaRewardList(const std::vector<UpgradeItem>& table,
                                                         const std::vector<std::string>& foodCatalogue,
                                                         const std::vector<std::string>& moveCatalogue)
{
    std::vector<UpgradeItem> list;
    for (const UpgradeItem& item : table)
        if (item.m_Type == UpgradeItem::TYPE::BUFF && item.m_ID != "DIRTWRECKER" && item.m_ID != "COG_STRING") list.push_back(item);
    for (const std::string& id : foodCatalogue) {
        // Each food rolls its own chance, found or not, so the draws do not depend on the table.
        const bool roll = engine::Random::Value() < kFoodChance;
        const UpgradeItem* item = Find(table, id, "the food list");
        if (item && roll) list.push_back(*item);
    }
    for (const std::string& id : moveCatalogue)
        if (const UpgradeItem* item = Find(table, id, "the move list")) list.push_back(*item);
    for (std::string_view id : {"EGG_NORMAL", "EGG_GLASS", "KEY_METAL", "KEY_WOOD", "KEY_GLASS"})
        if (const UpgradeItem* item = Find(table, id, "the egg and key list")) list.push_back(*item);
    return list;
}

// Filters the pool, then fills the prize list: a container first if one is due, then the
// blueprint, then random picks. Five wanted from twelve candidates, with a heart container and the
// blueprint in play, leaves three random picks.
std::vector<UpgradeItem> TombolaUI::CreateList(const std::vector<UpgradeItem>& itemList, int numItemsToPick,
                                               const DrawContext& context)
{
    using TYPE = UpgradeItem::TYPE;
    std::vector<UpgradeItem> candidates;
    for (const UpgradeItem& item : itemList) {
        // Items the hero already holds in this run are not offered again.
        if (Contains(context.tempItems, item.m_ID)) continue;
        const bool food = item.m_Type == TYPE::FOOD;
        // Anything but food must be permanently owned; without an ownership test, only food can
        // pass.
        if (!food && !(context.ownsPermanently && context.ownsPermanently(item))) continue;
        // Special food tied to a theme is offered only while the run is in that theme.
        if (food && item.m_IsSpecialFood && item.m_ThemeSpecific && item.m_ThemeId != context.theme) continue;
        if (food && (item.m_AddsTempHealth || item.m_AddsMaxMagic)) continue;
        candidates.push_back(item);
    }
    // Never more than the candidates left, so the picking loop cannot run out of them. The
    // container and blueprint use up places from the same count.
    int n = std::min(static_cast<int>(candidates.size()), numItemsToPick);
    std::vector<UpgradeItem> result;
    const Inventory* inv = Inventory::GetInventory(1);
    auto add = [&](std::string_view id) {
        // Falls back to the general item lookup, because the pool handed in need not hold the
        // containers or the blueprint. An ID found nowhere still uses up its place, and the list
        // ends up shorter.
        const UpgradeItem* item = inv ? inv->GetItemByID(id) : Inventory::FindItemByID(id, &itemList);
        if (!item) item = Inventory::FindItemByID(id);
        if (item) result.push_back(*item);
        else engine::Log::Error("tombola: no item \"" + std::string(id) + "\" in the item table; left out");
    };
    if (context.container == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH) {
        add(kHeartContainer);
        --n;
    } else if (context.container == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_MAGIC) {
        add(kMagicContainer);
        --n;
    }
    bool blueprintAdded = false;
    while (n > 0) {
        if (!blueprintAdded && context.theme == ThemeId::SMELT_WORKS && context.smeltBlueprintInPlay) {
            add(kBlueprint);
            blueprintAdded = true;
            --n;
            continue;
        }
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        result.push_back(candidates[static_cast<size_t>(pick)]);
        // Erased once picked, so no candidate entry is drawn twice. The index stays in bounds
        // because Range leaves out its upper end for whole numbers.
        candidates.erase(candidates.begin() + pick);
        --n;
    }
    // The container and blueprint always went in first; shuffling keeps their place in the row
    // from giving them away.
    Extensions::ShuffleList(result);
    if (static_cast<int>(result.size()) < numItemsToPick)
        engine::Log::Info("tombola: only " + std::to_string(result.size()) + " prizes to show");
    return result;
}

std::string TombolaUI::QuestionLine(int price, float shopPriceValue)
{
    // The price can stand in for a placeholder or for the base price written out, in plain or
    // full-width digits.
    std::string line = Utilities::TranslateAndReplaceKey(kQuestionTerm, {"<X>", "250", "２５０"}, price);
    // Above the normal price factor, the first gem index in the text is switched too; at 1.0 or
    // below the line keeps its own.
    if (shopPriceValue > 1.0f) {
        if (const size_t at = line.find(kDearerGemFrom); at != std::string::npos) line.replace(at, kDearerGemFrom.size(), kDearerGemTo);
    }
    return line;
}

CharacterDialogue TombolaUI::OfferDialogue(const CharacterDialogue& authored, bool tooPoor, const std::string& question)
{
    // Edits a clone, so the tombola keeps its authored lines for the next offer.
    CharacterDialogue copy = authored.Clone();
    if (tooPoor) {
        copy.CutDialogueAfterLine(kQuestionLine);
        CharacterDialogue::LINE refusal;
        refusal.text = std::string(kTooPoorTerm);
        refusal.hideName = true;
        refusal.speakerID = {};
        copy.m_Lines.push_back(refusal);
    }
    if (static_cast<int>(copy.m_Lines.size()) > kQuestionLine) {
        CharacterDialogue::LINE& line = copy.m_Lines[kQuestionLine];
        line.text = question;
        // The question has already been through translation in QuestionLine, so it is marked as
        // finished text.
        line.m_AlreadyTranslated = true;
    } else {
        engine::Log::Error("tombola: its offer '" + authored.Name() + "' has no question line");
    }
    return copy;
}

void TombolaUI::SetItemSelection(Tombola& tombola)
{
    IShopWorld& world = IShopWorld::Get();
    const Inventory* inv = world.GetInventory();
    // Either branch ends up as a temporary vector, which the const reference keeps alive to the
    // end of the function. Without an inventory the table is empty and ownership is always denied.
    const std::vector<UpgradeItem>& table = inv ? inv->Catalogue() : std::vector<UpgradeItem>{};
    auto ids = [](std::string_view vendor) {
        const std::optional<ShopCatalogue> catalogue = ShopCatalogue::LoadShipped(vendor);
        // A catalogue that does not load counts as empty, and the other sources still fill the
        // pool.
        return catalogue ? catalogue->itemIds : std::vector<std::string>{};
    };
    const std::vector<UpgradeItem> pool = GetTombolaRewardList(table, ids("FoodShop"), ids("VaruzuVevoru"));
    DrawContext context;
    context.tempItems = world.HeroTempItemIds();
    context.ownsPermanently = [inv](const UpgradeItem& item) { return inv && inv->DoesPlayerHavePermItem(item); };
    context.theme = StageController::Theme;
    context.container = Modifiers::GetTombolaSellHealthOrMagic();
    context.smeltBlueprintInPlay = world.SmeltBlueprintInPlay();
    tombola.m_ItemCatalogue = CreateList(pool, kPrizeCount, context);
    tombola.m_HasSetItemSelection = true;
}

// Clears what the last opening left, freezes the world and starts the offer. The items are copied,
// so the screen works on its own list from here on.
void TombolaUI::Open(Tombola& tombola)
{
    IShopWorld& world = IShopWorld::Get();
    const int price = Tombola::Price();
    m_TombolaGuy = engine::MakeHandle(&tombola);
    m_Items = tombola.m_ItemCatalogue;
    // Each opening gets its own number, by which a late prize hand-over can tell whether the
    // screen has moved on.
    ++m_Openings;
    m_Shown = true;
    m_HasDisplayedItems = m_Displaying = m_PrizeTileShown = m_Paid = false;
    m_TilesShown = m_TilesStarted = 0;
    m_GoldBursts.clear();
    m_DisplaySeconds = 0.0f;
    m_CloseUITimer = m_RandomSequenceTimer = m_ItemGivenTimer = 0;
    m_FlashedIndex = -1;
    m_Prize.reset();
    m_DescriptionMode = m_RewriteQuestion = false;
    m_Selected = 0;
    m_DescriptionChanges = 0;
    world.SetDarkFilter(true);
    world.SetHeroShopping(true);
    world.SetFreeze(true);
    world.SetFamiliarsInShop(true, tombola.GetObject().Position2D(), true);
    world.SetFollowItemsInShop(true);
    // Exactly the price is enough: at 375 gems, 374 is too poor and 375 is not. The result is
    // captured for the answer, so a yes from a poor hero still counts as a no.
    const bool tooPoor = StageController::GoldInRun < price && !GameSessionController::DEBUG_FREE_ITEMS;
    const CharacterDialogue offer = OfferDialogue(tombola.m_CharacterDialogue, tooPoor, QuestionLine(price, world.ShopPriceValue()));
    world.SetHeroSorting(true);
    engine::Log::Info("tombola screen: price " + std::to_string(price) + (tooPoor ? ", too poor" : ""));
    world.StartOfferDialogue(offer, [this, tooPoor](bool yes) {
        // Too poor, whatever was answered; without a prize, refused before any payment.
        EndOfDialogue(!tooPoor && yes);
    });
}

// Replays the flashes FixedStep will make and returns the last one; change the two together. For
// instance, with a start step of 10, a draw of 20 and a flash every 5, steps 15, 20, 25 and 30
// flash; from index 3 of five prizes that shows 3, 4, 0, 1, so 1 wins. The list must not be empty,
// because of the remainder.
int TombolaUI::LastFlashedIndex(int startIndex) const
{
    const int n = static_cast<int>(m_Items.size());
    int index = startIndex, last = -1;
    for (int s = kSpinStartStep + 1; s <= m_TotalDrawRandomTime + kSpinStartStep; ++s) {
        if (s % kFlashEverySteps != 0) continue;
        last = index;
        index = (index + 1) % n;
    }
    // A draw too short for a single flash gives the first prize.
    return last < 0 ? 0 : last;
}

void TombolaUI::EndOfDialogue(bool yesAnswer)
{
    IShopWorld& world = IShopWorld::Get();
    // Checked before any gems are taken, since the draw below needs at least one prize.
    if (yesAnswer && m_Items.empty()) {
        engine::Log::Error("tombola: no prizes to draw; the sale is refused");
        yesAnswer = false;
    }
    if (yesAnswer && !GameSessionController::DEBUG_FREE_ITEMS) {
        const int price = Tombola::Price();
        StageController::UpdateGoldInRun(-price);
        world.RecordGemsSpent(price);
        world.RefreshGemCounters(false);
        world.PlaySound("ui_shop_purchase", 0.7f);
        world.UnlockFeat("FIRST_PURCHASE");
    }
    world.SetDarkFilter(false);
    // Runs on a yes as well as a no: the barrel needs its collider back to be struck during the
    // spin.
    if (Tombola* tombola = m_TombolaGuy.Get()) tombola->Close();
    world.SetFreeze(false);
    world.SetHeroInputEnabled(true);
    world.SetHeroShopping(false);
    m_Displaying = false;
    m_HasDisplayedItems = false;
    m_TilesShown = m_TilesStarted = 0;
    m_GoldBursts.clear();
    m_DescriptionMode = m_RewriteQuestion = false;
    if (!yesAnswer) {
        // A refusal skips the draw and the prize display and goes straight to the closing timer.
        m_CloseUITimer = 1;
        return;
    }
    m_PrizeTileShown = true;
    m_FlashedIndex = -1;
    // A non-zero timer starts the draw; FixedStep takes it from there.
    m_RandomSequenceTimer = 1;
    m_IndexItem = engine::Random::Range(0, static_cast<int>(m_Items.size()));
    // The prize is the hero's from the moment it is paid for: a hero who dies while the barrel spins
    // keeps what he bought. The draw shows the way to it.
    m_Prize = m_Items[static_cast<size_t>(LastFlashedIndex(m_IndexItem))];
    // From now on FrameStep does nothing, so the reveal and the descriptions are over.
    m_Paid = true;
    world.AddTempItem(*m_Prize);
    if (Tombola* tombola = m_TombolaGuy.Get())
        if (engine::SceneObject* bubble = tombola->m_InfoBubble.Get()) bubble->SetActive(false);
}

void TombolaUI::SetRandomSequenceTimerToEnd()
{
    // With no draw running, setting the timer would start one.
    if (m_RandomSequenceTimer <= 0) return;
    // One step before the stop, so the next fixed step still reaches the stop exactly and opens
    // the barrel, and the hand-over follows after its usual delay.
    m_RandomSequenceTimer = m_TotalDrawRandomTime + kSpinStartStep - 1;
    // Cut short, the tile lands on the prize at once.
    if (m_Prize) {
        for (size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i].m_ID == m_Prize->m_ID) m_FlashedIndex = static_cast<int>(i);
    }
}

const UpgradeItem* TombolaUI::PrizeTileItem() const
{
    // Hidden until the barrel's first flash names a prize.
    if (!m_PrizeTileShown || m_Items.empty() || m_FlashedIndex < 0) return nullptr;
    // Points into the screen's own list, so it must not be kept past the next opening or a reset.
    return &m_Items[static_cast<size_t>(m_FlashedIndex)];
}

// The draw, the prize display and the closing follow one another: each timer starts the next when
// it ends, and only the first one running is advanced. The count goes on even if the tombola is
// gone, so the screen still closes.
void TombolaUI::FixedStep()
{
    IShopWorld& world = IShopWorld::Get();
    const int stopAt = m_TotalDrawRandomTime + kSpinStartStep;
    if (m_RandomSequenceTimer > 0) {
        const int s = ++m_RandomSequenceTimer;
        Tombola* tombola = m_TombolaGuy.Get();
        if (s == kSpinStartStep && tombola) tombola->StartSpin();
        // The stop step itself may still flash, which is why LastFlashedIndex includes it in its
        // loop.
        if (s > kSpinStartStep && s % kFlashEverySteps == 0 && s <= stopAt && !m_Items.empty()) {
            m_FlashedIndex = m_IndexItem;
            m_IndexItem = (m_IndexItem + 1) % static_cast<int>(m_Items.size());
        }
        if (s == stopAt && tombola) tombola->StopSpin();
        if (s == stopAt + kHandOverAfterStop) {
            m_RandomSequenceTimer = 0;
            // A hero who died during the spin gets no hand-over, but the screen still runs on to
            // its close.
            if (!world.HeroDead() && m_Prize) GiveItem(*m_Prize);
            m_ItemGivenTimer = 1;
        }
    } else if (m_ItemGivenTimer > 0) {
        if (++m_ItemGivenTimer >= kPrizeShownSteps) {
            m_ItemGivenTimer = 0;
            m_PrizeTileShown = false;
            m_CloseUITimer = 1;
        }
    } else if (m_CloseUITimer > 0) {
        if (++m_CloseUITimer >= kCloseSteps) CloseScreen();
    }
}

void TombolaUI::FrameStep(float realSeconds, int dialogueLineIndex, const FrameInput& input)
{
    if (!m_Shown || m_Paid || m_CloseUITimer > 0) return;
    // Starts once per opening, when the dialogue reaches its second line.
    if (!m_Displaying && !m_HasDisplayedItems && dialogueLineIndex == kRevealLine) {
        m_Displaying = true;
        m_DisplaySeconds = 0.0f;
    }
    if (m_Displaying) {
        m_DisplaySeconds += realSeconds;
        const int n = static_cast<int>(m_Items.size());
        // Tile by tile: gold, the wait, the tile with gold again and its chime.
        for (;;) {
            if (m_TilesStarted == m_TilesShown && m_TilesStarted < n &&
                static_cast<float>(m_TilesStarted) * kTileRevealSeconds <= m_DisplaySeconds) {
                m_GoldBursts.push_back(m_TilesStarted++);
            } else if (m_TilesShown < m_TilesStarted && static_cast<int>(m_DisplaySeconds / kTileRevealSeconds) > m_TilesShown) {
                m_GoldBursts.push_back(m_TilesShown++);
                IShopWorld::Get().PlaySound("snow globe gem collect 2", 0.4f);
            } else {
                break;
            }
        }
        // An empty prize list passes here at once, so the reveal cannot hang.
        if (m_TilesShown >= n) {
            m_Displaying = false;
            m_HasDisplayedItems = true;
        }
    }
    // Leaving and entering are separate branches, so one set of presses cannot close the
    // description and reopen it in the same frame.
    if (m_DescriptionMode) {
        if (input.back || input.select || input.exitButton) {
            SetDescriptionMode(false);
            IShopWorld::Get().PlaySound("ui_menu_back", 0.7f);
        }
    } else if (CanDescribe(dialogueLineIndex) && (input.fire || input.infoButton)) {
        SetDescriptionMode(true);
    }
}

void TombolaUI::FrameStep(float realSeconds, int dialogueLineIndex) { FrameStep(realSeconds, dialogueLineIndex, FrameInput{}); }

bool TombolaUI::CanDescribe(int dialogueLineIndex) const
{
    // Descriptions open only while the price question is on screen and no draw, display or closing
    // is under way.
    return m_Shown && !m_Paid && !m_DescriptionMode && dialogueLineIndex == kQuestionLine && !m_Items.empty() &&
           m_RandomSequenceTimer == 0 && m_ItemGivenTimer == 0 && m_CloseUITimer == 0;
}

void TombolaUI::SetDescriptionMode(bool on)
{
    if (on == m_DescriptionMode) return;
    m_DescriptionMode = on;
    if (on) {
        IShopWorld::Get().PlaySound("ui_menu_cursor_move", 0.7f);
        if (const UpgradeItem* item = DescribedItem()) engine::Log::Info("tombola screen: describing " + item->m_ID);
    } else {
        // The description replaces the question on screen, so leaving it asks once for the
        // question to be written again.
        m_RewriteQuestion = true;
        engine::Log::Info("tombola screen: back to the price question");
    }
}

void TombolaUI::OnItemSelected(int index)
{
    if (!m_Shown || m_Items.empty()) return;
    // Out-of-range picks go to the nearest end: with five prizes, -1 becomes 0 and 9 becomes 4.
    const int clamped = std::clamp(index, 0, static_cast<int>(m_Items.size()) - 1);
    if (clamped == m_Selected) return;
    m_Selected = clamped;
    // The selection is remembered outside description mode too, but counts as a change of
    // description only inside it.
    if (!m_DescriptionMode) return;
    ++m_DescriptionChanges;
    engine::Log::Info("tombola screen: describing " + m_Items[static_cast<size_t>(m_Selected)].m_ID);
}

const UpgradeItem* TombolaUI::DescribedItem() const
{
    if (!m_DescriptionMode || m_Items.empty()) return nullptr;
    return &m_Items[static_cast<size_t>(std::clamp(m_Selected, 0, static_cast<int>(m_Items.size()) - 1))];
}

std::vector<int> TombolaUI::TakeGoldBursts()
{
    std::vector<int> bursts;
    // Swapping hands over the waiting bursts and empties the list, so each burst is reported once.
    bursts.swap(m_GoldBursts);
    return bursts;
}

bool TombolaUI::TakeQuestionRewrite()
{
    const bool rewrite = m_RewriteQuestion;
    m_RewriteQuestion = false;
    return rewrite;
}

// Applies the prize's effects and sends it to the hero. It is not added to his items here, since
// EndOfDialogue did that at payment.
void TombolaUI::GiveItem(const UpgradeItem& item)
{
    IShopWorld& world = IShopWorld::Get();
    world.UseBuff(item);
    if (item.m_HealthBarEffect) {
        world.HealHero(item.m_FoodValue);
        world.RecordFoodHealthEaten(item.m_FoodValue);
    }
    // Seen as it is handed over (held since the payment).
    if (item.m_Type == UpgradeItem::TYPE::FOOD) world.PlayerSawFood(item.m_ID);
    world.RefreshItemDisplay();
    engine::Log::Info("tombola prize: " + item.m_ID);
    const int opening = m_Openings;
    // The callback may run later, so it carries its own copy of the item; the stored prize is
    // cleared by the next opening.
    world.HandOverTombolaPrize(item, [item, opening] {
        TombolaUI& screen = TombolaUI::Get();
        // A screen opened again since is not this prize's.
        if (screen.Openings() == opening) screen.ShowItemInfo(item);
    });
}

void TombolaUI::ShowItemInfo(const UpgradeItem& item)
{
    IShopWorld::Get().ShowTombolaPrizeInfo(item);
    // The tile goes as soon as the prize arrives; otherwise the display timer in FixedStep hides
    // it.
    m_PrizeTileShown = false;
    engine::Log::Info("tombola prize: " + item.m_ID + " reached the hero");
}

void TombolaUI::CloseScreen()
{
    m_Shown = false;
    m_CloseUITimer = 0;
    m_PrizeTileShown = false;
    m_TilesShown = m_TilesStarted = 0;
    m_GoldBursts.clear();
    // Letting go of the tombola ends its stepping of this screen.
    m_TombolaGuy = {};
    engine::Log::Info("tombola screen: closed");
}
