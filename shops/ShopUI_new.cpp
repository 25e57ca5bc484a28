/*
 * Drives the vendor screen: it builds or restores the tiles a vendor offers, prices them, leads
 * the player through intro, description, confirmation and thanks, and carries out purchases. The
 * offer is built first and stored in the vendor, so it outlives the closing; OpenShop then resets
 * the screen's own state over it. A pick runs through TryToPickItem, ProceedToBuyItem and
 * FinishPurchase to BuyItem, which pays and hands over. Sounds, dialogues and gifts go through
 * IShopWorld, gold lives in StageController, and m_TileEffects runs parallel to the vendor's saved
 * items, so the two must keep the same length.
 */
#include "shops/ShopUI_new.hpp"
#include "items/blueprints/BlueprintManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "hub/characters/leaderboard/LeaderboardNPC.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/DidarodShop.hpp"
#include "items/Inventory.hpp"
#include "save/SaveManager.hpp"
#include "shops/ItemCost.hpp"
#include "shops/PftbsJuozhv.hpp"
#include "shops/ShopWorld.hpp"
#include "shops/Smuggler.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
using SHOP_TYPE = InGameShop::SHOP_TYPE;
using TYPE = UpgradeItem::TYPE;
constexpr std::string_view kCogString = "COG_STRING";
constexpr std::string_view kCharmSpell = "CHARM_SPELL";

bool IsHubFourTileVendor(SHOP_TYPE t) { return t == SHOP_TYPE::VUREZUVAR || t == SHOP_TYPE::DIDAROD_OVERWORLD; }

// May be null; the callers here test it before use.
Inventory* Inv() { return IShopWorld::Get().GetInventory(); }

// The three tutorial prices (a run vendor in a tutorial-chunk level).
std::optional<int> TutorialPrice(std::string_view id)
{
    if (id == "FIRE_ROD") return 400;
    if (id == "LOOKING_GLASS") return 350;
    if (id == "GOLD_MAGNET") return 700;
    return std::nullopt;
}

constexpr std::string_view kWhiteTag = "<color=#FFFFFF>";
constexpr std::string_view kArabicQuestionMark = "\xD8\x9F";   // U+061F

std::string Tr(std::string_view term) { return engine::Localization::Translate(term); }
bool Arabic() { return engine::Localization::CurrentLanguage() == "Arabic"; }

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // string is not replaced again. The searched string must not be empty, as the loop would then
    // find it at each position without end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

// Authored lines write a break as the two characters backslash and "n".
std::string WithLineBreaks(std::string text)
{
    ReplaceAll(text, "\\n", "\n");
    return text;
}

// Which of several authored lines is said is cosmetic: the system generator, never the run's.
const std::string& AnyOf(const std::vector<std::string>& lines)
{
    static engine::SystemRandom s_Random;
    // The list must not be empty; both callers test that first. The reference points into the
    // caller's list and lives as long as it does.
    return lines[static_cast<size_t>(s_Random.Next(static_cast<int>(lines.size())))];
}

// "<color=...>Name<color=#FFFFFF>: " for the speaker a dialogue term names ("" when it names none).
std::string SpeakerPrefix(const std::string& term)
{
    // A table without the column and a term with an empty cell both give no prefix silently. Only
    // a speaker who is named but unknown to the catalogue is logged.
    const int column = engine::Localization::Table().ColumnIndex("Speaker");
    const std::string speaker = column >= 0 ? engine::Localization::RawEntry(term, column) : std::string();
    if (speaker.empty()) return {};
    const auto id = CharacterCatalogue::CharacterIdFromName(speaker);
    if (!id) {
        engine::Log::Error("shop screen: speaker '" + speaker + "' of '" + term + "' is no character; no name shown");
        return {};
    }
    const std::string name = Tr("Speakers/" + speaker);
    // Without a catalogue, or without a matching entry in it, the plain name is used with no
    // colour tags.
    std::string prefix = name;
    if (const CharacterCatalogue* catalogue = CharacterCatalogue::Instance()) {
        for (const CharacterCatalogue::CharacterData& c : catalogue->Characters())
            if (c.ID() == *id) prefix = "<color=" + c.DisplayColour() + ">" + name + std::string(kWhiteTag);
    }
    return prefix + (engine::Localization::CurrentLanguage() == "Japanese" ? " " : ": ");
}
} // namespace

ShopUI_new& ShopUI_new::Get()
{
    static ShopUI_new screen;
    return screen;
}

// Assigns a newly built screen over the singleton, so references handed out by Get stay valid
// while its members return to their initial values.
void ShopUI_new::Reset() { *this = ShopUI_new(); }

int ShopUI_new::TileCount() const { return m_InGameShop ? static_cast<int>(m_InGameShop->m_SavedItemsInShop.size()) : 0; }
// Needs a vendor, and throws std::out_of_range for an index outside the saved items. TileCount is
// 0 without a vendor, so a check of the index against it covers both cases.
UpgradeItem& ShopUI_new::TileItem(int index) { return m_InGameShop->m_SavedItemsInShop.at(static_cast<size_t>(index)); }
const UpgradeItem& ShopUI_new::TileItem(int index) const
{
    return m_InGameShop->m_SavedItemsInShop.at(static_cast<size_t>(index));
}
// Stock is looked up by ID and not by tile, so two tiles with the same ID sell out together.
bool ShopUI_new::IsTileOutOfStock(int index) const { return m_InGameShop->IsOutOfStock(TileItem(index).m_ID); }
bool ShopUI_new::AnyItemInStock() const
{
    for (int i = 0; i < TileCount(); ++i)
        if (!IsTileOutOfStock(i)) return true;
    return false;
}

// ---- Opening, states, closing ----

void ShopUI_new::OpenShop(InGameShop& vendor)
{
    m_InGameShop = &vendor;
    ++s_OpeningCount;
    // The vendor's offer has to be in place by now, as the effects get one entry for each saved
    // tile. The offer itself is not built here.
    m_TileEffects.assign(static_cast<size_t>(TileCount()), ShopTileEffects{});
    m_Shown = true;
    m_Closing = false;
    m_CloseTimer = 0;
    m_HasBoughtAnyItem = false;
    // With other controls than keys the question is switched off, and a pick goes straight to the
    // purchase. The two vendor types named here skip it as well.
    m_ConfirmOption = m_ControlType == CONTROL_TYPE::KEYS && vendor.ConfirmOption &&
                      vendor.m_Type != SHOP_TYPE::RARIZ_ZAZUZO && vendor.m_Type != SHOP_TYPE::DOVOVI_REWARD;
    m_DialogueState = DIALOGUE_STATE::INTRO;
    m_DialogueShown = false;
    ShowingOutro = false;
    // Read before the flag is set, because the answer decides below whether the first-ever
    // dialogue is used.
    const bool firstEver = !InGameShop::GetHasSeenShop(vendor.m_Type);
    if (firstEver) InGameShop::SetHasSeenShop(vendor.m_Type, true);
    m_Selected = 0;
    // Starts on the first tile still in stock. With everything sold out, or with no tiles, the
    // selection stays at 0.
    for (int i = 0; i < TileCount(); ++i) {
        if (!IsTileOutOfStock(i)) {
            m_Selected = i;
            break;
        }
    }
    engine::Log::Info("shop screen: " + std::string(InGameShop::TypeName(vendor.m_Type)));
    // The first source with words wins: the first-ever line, then the standing dialogue, then a
    // generated opening that returns true. With none of them the screen takes input at once.
    if (firstEver && !vendor.m_FirstEverOpeningDialogue.empty()) StartDialogue(vendor.m_FirstEverOpeningDialogue);
    else if (!vendor.m_ShopkeeperDialogue.empty()) StartDialogue(vendor.m_ShopkeeperDialogue);
    else if (vendor.m_GeneratedOpening && vendor.m_GeneratedOpening([this] { EndDialogue(); })) m_DialogueShown = true;
    else StartNormalShopInteraction();
    // Comes last so that a sold-out offer replaces the intro state even when a dialogue was just
    // started. An offer without tiles counts as sold out too.
    if (!AnyItemInStock()) {
        m_DialogueState = DIALOGUE_STATE::NO_MORE_ITEMS;
        IShopWorld::Get().PlaySound("ui_menu_error", 0.7f);
    }
}

void ShopUI_new::StartDialogue(const std::string& firstLine, std::function<void()> closeAction)
{
    if (!m_InGameShop) return;
    m_DialogueShown = true;
    // An empty closeAction falls back to EndDialogue, which clears m_DialogueShown and so lets the
    // press methods react again. A custom action replaces that step entirely; CloseShopAfterOutro,
    // for one, clears the flag itself.
    if (!closeAction) closeAction = [this] { EndDialogue(); };
    // The genie's words are part of its wish and cannot be skipped.
    IShopWorld::Get().StartDialogue(firstLine, m_InGameShop->m_Type != SHOP_TYPE::GENIE, std::move(closeAction));
}

void ShopUI_new::StartNormalShopInteraction() { m_DialogueShown = false; }

void ShopUI_new::EndDialogue()
{
    StartNormalShopInteraction();
    m_DialogueJustEnded = true;
    // The lines above run even when the screen has gone meanwhile; only the change of state needs
    // an open vendor.
    if (!m_Shown || !m_InGameShop) return;
    if (m_InGameShop->m_Type == SHOP_TYPE::DOVOVI_REWARD) {
        m_DialogueState = DIALOGUE_STATE::THANK_YOU;
        // Nothing follows this call, since a listener may close the screen. Unlike in a purchase,
        // the listeners get the ID of the selected tile.
        RaiseReactEvent();
    } else m_DialogueState = AnyItemInStock() ? DIALOGUE_STATE::DESCRIPTION : DIALOGUE_STATE::NO_MORE_ITEMS;
}

// Going through here adds the feedback of a state: the confirm sound, or a shake of the selected
// tile with the error sound. EndDialogue and FixedStep write the field directly and so stay
// silent.
void ShopUI_new::SetDialogueState(DIALOGUE_STATE state)
{
    m_DialogueState = state;
    IShopWorld& world = IShopWorld::Get();
    if (state == DIALOGUE_STATE::CONFIRM) {
        world.PlaySound("ui_menu_confirm", 0.7f);
    } else if (state == DIALOGUE_STATE::NOT_ENOUGH_GOLD) {
        // Guards against an offer without tiles, where m_Selected is 0 but there is no effect
        // entry to shake.
        if (m_Selected >= 0 && m_Selected < static_cast<int>(m_TileEffects.size()))
            ++m_TileEffects[static_cast<size_t>(m_Selected)].shakes;
        world.PlaySound("ui_menu_error", 0.7f);
    }
}

// Gives the localization key for the current state, while BoxText makes the finished text. Where a
// vendor has alternative lines, the first stands for them all, so repeated calls agree, unlike
// BoxText's random choice.
std::string ShopUI_new::TextTerm() const
{
    if (!m_InGameShop) return {};
    const InGameShop& v = *m_InGameShop;
    switch (m_DialogueState) {
    case DIALOGUE_STATE::INTRO:
        if (!v.m_OpeningLineAlt.empty()) return "Dialogues/" + v.m_OpeningLineAlt.front();
        return v.m_OpeningLineinShop.empty() ? std::string() : "Dialogues/" + v.m_OpeningLineinShop;
    case DIALOGUE_STATE::DESCRIPTION:
        if (TileCount() == 0) return {};
        return IsTileOutOfStock(m_Selected) ? "ITEM_JUST_BOUGHT" : "Items/" + TileItem(m_Selected).m_ID + "_DESCRIPTION";
    case DIALOGUE_STATE::CONFIRM: {
        const UpgradeItem& item = TileItem(m_Selected);
        // Has to come before the vendor switch: owned armour is only put on again, so the question
        // is about wearing it and not about buying.
        if (item.m_Type == TYPE::ARMOUR && OwnsArmour(item)) return "WEAR_ITEM_CONFIRM";
        switch (v.m_Type) {
        case SHOP_TYPE::LEADERBOARD_NPC: return "TRY_ITEM_CONFIRM";
        case SHOP_TYPE::SMUGGLER: return "JUMP_TO_WORLD_CONFIRM";
        case SHOP_TYPE::DOVOVI_CHALLENGE: return "OMEGA_CHALLENGE_CONFIRM";
        case SHOP_TYPE::GENIE: return "GENIE_WISH_CONFIRM";
        case SHOP_TYPE::SPELUNKER: return "SPELUNKER_CHALLENGE_CONFIRM";
        default: return "BUY_ITEM_CONFIRM";
        }
    }
    case DIALOGUE_STATE::THANK_YOU:
        if (!v.m_ReactAlt.empty()) return "Dialogues/" + v.m_ReactAlt.front();
        return v.m_React.empty() ? std::string() : "Dialogues/" + v.m_React;
    case DIALOGUE_STATE::NOT_ENOUGH_GOLD:
        // This state also serves refusals that have nothing to do with gold. TryToPickItem clears
        // both flags and sets one at most, so their order here does not matter.
        if (m_CantCarryKey) return "Dialogues/VUREZUVAR_CANT_CARRY_KEY";
        if (m_AmiiboNoFriend) return "Dialogues/RARIZ_ZAZUZO_NOFRIENDS";
        return "Dialogues/" + v.m_NotEnoughGold;
    case DIALOGUE_STATE::NO_MORE_ITEMS: return "Dialogues/" + v.m_NoMoreItems;
    case DIALOGUE_STATE::NONE: break;
    }
    return {};
}

// Takes out Arabic question marks wherever they stand and appends a single one. A question that
// had none, or several, thus also ends in exactly one.
std::string ShopUI_new::FixArabicConfirmationQuestionMarks(std::string_view text)
{
    std::string fixed(text);
    ReplaceAll(fixed, kArabicQuestionMark, "");
    return fixed + std::string(kArabicQuestionMark);
}

std::string ShopUI_new::BoxText() const
{
    if (!m_InGameShop) return {};
    const InGameShop& v = *m_InGameShop;
    switch (m_DialogueState) {
    case DIALOGUE_STATE::INTRO: {
        // The charmed greeting goes before the opening lines, but only for a vendor met during a
        // run.
        if (!v.m_ShopInOverworld && !v.m_Charmed.empty() && IShopWorld::Get().HeroHasCharm())
            return WithLineBreaks(Tr("Dialogues/" + v.m_Charmed));
        const std::string key = v.m_OpeningLineAlt.empty() ? v.m_OpeningLineinShop : v.m_OpeningLineAlt.front();
        const std::string term = "Dialogues/" + key;
        // When the key has no term, m_OpeningLineinShop is taken as literal text and shown without
        // a speaker. Of several alternatives only the first is looked up, so it answers for the
        // others.
        if (key.empty() || !engine::Localization::TermExists(term)) return WithLineBreaks(v.m_OpeningLineinShop);
        // The line is drawn anew on each call, while the speaker prefix comes from the first
        // alternative. The alternatives of one vendor therefore need the same speaker.
        const std::string& line = v.m_OpeningLineAlt.empty() ? v.m_OpeningLineinShop : AnyOf(v.m_OpeningLineAlt);
        return WithLineBreaks(SpeakerPrefix(term) + Tr("Dialogues/" + line));
    }
    case DIALOGUE_STATE::DESCRIPTION:
        if (TileCount() == 0) return {};
        // Tested before the stock, so the daily run's tile shows the countdown whether or not it
        // is sold out.
        if (ShowsDailyRunWait()) {
            const auto [h, m, sec] = IShopWorld::Get().TimeUntilNextDay();
            return "<color=#F19436>" + Tr("Items/LEADERBOARD_DAILY_RUN_NAME") + std::string(kWhiteTag) + "\n" +
                   DailyRunWaitText(Tr("Dialogues/LEADERBOARD_DAILY_RUN_WAIT"), h, m, sec, Arabic());
        }
        // An item in stock gives no box text here, although TextTerm still names its description.
        if (!IsTileOutOfStock(m_Selected)) return {};
        return "<color=#F19436>" + Tr(TextTerm()) + std::string(kWhiteTag) + "\n";
    case DIALOGUE_STATE::CONFIRM: {
        if (TileCount() == 0) return {};
        const UpgradeItem& item = TileItem(m_Selected);
        std::string question = Tr(TextTerm());
        // The order matters: the name goes in first, so that the question mark is put right for
        // the whole sentence, and the warning is added last, so that the mark stays with the
        // question.
        ReplaceAll(question, "<x>", Tr("Items/" + item.m_ID + "_NAME"));
        if (Arabic()) question = FixArabicConfirmationQuestionMarks(question);
        if (v.m_Type == SHOP_TYPE::SMUGGLER && item.HasPrefix("SKIP_TO"))
            question += "\n<color=#FF6600>" + Tr("JUMP_TO_WORLD_WARNING") + std::string(kWhiteTag);
        return "<color=#F9E2A3>" + question + std::string(kWhiteTag);
    }
    case DIALOGUE_STATE::THANK_YOU:
        // The vendor's own function goes first, then a random alternative, then the single line.
        if (v.m_CustomReactLine) return WithLineBreaks(v.m_CustomReactLine());
        if (!v.m_ReactAlt.empty()) return WithLineBreaks(Tr("Dialogues/" + AnyOf(v.m_ReactAlt)));
        return v.m_React.empty() ? std::string() : WithLineBreaks(Tr("Dialogues/" + v.m_React));
    case DIALOGUE_STATE::NOT_ENOUGH_GOLD:
    case DIALOGUE_STATE::NO_MORE_ITEMS: {
        const std::string term = TextTerm();
        // A vendor without such a line leaves only the bare prefix "Dialogues/", which means an
        // empty box and must not be looked up.
        return term == "Dialogues/" ? std::string() : WithLineBreaks(Tr(term));
    }
    case DIALOGUE_STATE::NONE: break;
    }
    return {};
}

std::string ShopUI_new::PriceLabel(int index) const
{
    if (!m_InGameShop || index < 0 || index >= TileCount()) return {};
    const InGameShop& v = *m_InGameShop;
    const UpgradeItem& item = TileItem(index);
    if (item.m_Type == TYPE::ARMOUR && OwnsArmour(item)) return {};
    const bool freeShown = v.m_Type == SHOP_TYPE::SMUGGLER || v.m_Type == SHOP_TYPE::DIDAROD_OVERWORLD;
    // A price of 0 or less is left off, except at the two vendors that can give an item away;
    // there the 0 is shown.
    if (item.m_Price <= 0 && !freeShown) return {};
    const IShopWorld& world = IShopWorld::Get();
    // The letters pick the sprite-digit font's gem symbols: plain, dearer, cursed, free.
    std::string_view glyph = "A ";
    // The order of the tests sets which symbol wins. A given-away item at price 0 reads "D 0", but
    // "C 0" while the price curse is on. The dearer symbol is left to vendors met in a run.
    if (world.PriceCurseOn()) {
        glyph = "C ";
    } else if (item.m_Price == 0 && ((v.m_Type == SHOP_TYPE::SMUGGLER && Smuggler::HasFreeSkipItemBeenAssigned()) ||
                                     (v.m_Type == SHOP_TYPE::DIDAROD_OVERWORLD && !SaveManager::GetString(kFreeBuffKey).empty()))) {
        glyph = "D ";
    } else if (!v.m_ShopInOverworld && world.ShopPriceValue() != 1.0f) {
        glyph = "B ";
    }
    return std::string(glyph) + std::to_string(item.m_Price);
}

ShopUI_new::HintBar ShopUI_new::HintBarState() const
{
    HintBar bar;
    if (!m_InGameShop) return {false, HINT::OK};
    const bool selectedInStock = TileCount() > 0 && !IsTileOutOfStock(m_Selected);
    if (m_ControlType == CONTROL_TYPE::KEYS) {
        // Tested first, so a vendor that does not let the hero leave offers no back prompt, not
        // even on a sold-out tile.
        if (!m_InGameShop->CanCloseShop || m_DialogueState == DIALOGUE_STATE::NO_MORE_ITEMS) bar.prompts = HINT::OK;
        else if (m_DialogueState == DIALOGUE_STATE::DESCRIPTION && !selectedInStock) bar.prompts = HINT::BACK;
        return bar;
    }
    bar.prompts = HINT::OK;
    bar.shown = m_DialogueState == DIALOGUE_STATE::CONFIRM || (m_DialogueState == DIALOGUE_STATE::DESCRIPTION && selectedInStock);
    return bar;
}

bool ShopUI_new::BackButtonShown() const
{
    if (!m_InGameShop || !m_Shown || m_Closing || m_DialogueShown || m_ControlType == CONTROL_TYPE::KEYS) return false;
    // The button goes away once the smuggler's sack sequence is triggered. PressTouch asks this
    // method before it closes, so BACK does nothing from then on.
    const Smuggler* smuggler = m_InGameShop->GetObject().GetComponent<Smuggler>();
    if (m_InGameShop->m_Type == SHOP_TYPE::SMUGGLER && smuggler && smuggler->SackSequenceTriggered) return false;
    return m_InGameShop->CanCloseShop;
}

bool ShopUI_new::ArrowShown(InGameShop::ARROW_DISPLAY_MODE mode, bool right, bool canScrollLeft, bool canScrollRight,
                            bool canMoveLeft, bool canMoveRight)
{
    // In this mode each arrow follows the scrolling on its own side. In the other mode the strip
    // must scroll at all, and the arrow then follows the selection. With the strip at its left end
    // and the second tile selected, the left arrow is hidden in this mode and shown in the other.
    if (mode == InGameShop::ARROW_DISPLAY_MODE::SHOW_WHEN_SELECTION_CAN_SCROLL) return right ? canScrollRight : canScrollLeft;
    return (canScrollLeft || canScrollRight) && (right ? canMoveRight : canMoveLeft);
}

bool ShopUI_new::ShowsDailyRunWait() const
{
    // The index is tested before TileItem, which would throw on a bad one.
    return m_InGameShop && m_InGameShop->m_Type == SHOP_TYPE::LEADERBOARD_NPC &&
           m_DialogueState == DIALOGUE_STATE::DESCRIPTION && m_Selected >= 0 && m_Selected < TileCount() &&
           TileItem(m_Selected).m_ID == "LEADERBOARD_DAILY_RUN" && IShopWorld::Get().DailyRunSubmittedToday();
}

std::string ShopUI_new::DailyRunWaitText(std::string line, int hours, int minutes, int seconds, bool arabic)
{
    // Pads to two digits and takes a negative number as 0: 7 gives "07", -3 gives "00", and 125
    // stays "125".
    auto two = [](int n) {
        const std::string digits = std::to_string(n < 0 ? 0 : n);
        return digits.size() < 2 ? "0" + digits : digits;
    };
    std::string time = two(hours) + ":" + two(minutes) + ":" + two(seconds);
    // For Arabic the characters are put in reverse, so 01:23:45 goes into the line as 54:32:10.
    if (arabic) std::reverse(time.begin(), time.end());
    // Translations may write the placeholder in either case, so both are replaced.
    ReplaceAll(line, "<X>", time);
    ReplaceAll(line, "<x>", time);
    return line;
}

// Works in up to two passes. The first may start an outro and return with the screen still open;
// the end of the outro then calls CloseShopAfterOutro, which comes back with afterOutro set and
// does the closing. Without an outro a single pass is enough.
void ShopUI_new::CloseShop(bool /*scaleEffect*/, bool afterOutro, bool playSound)
{
    // Refuses a second close while the timer runs, so the vendor's Close is called once for an
    // opening.
    if (!m_Shown || m_Closing) return;
    if (!afterOutro && m_InGameShop && !ShowingOutro && m_InGameShop->m_GeneratedOutro) {
        // Both flags are set before the call, so they are in place if the outro ends within it.
        // When the vendor has nothing to say they are taken back, and the closing goes on below.
        ShowingOutro = true;
        m_DialogueShown = true;
        if (m_InGameShop->m_GeneratedOutro([this] { CloseShopAfterOutro(); })) return;
        ShowingOutro = false;
        m_DialogueShown = false;
    } else if (!afterOutro && m_InGameShop && !ShowingOutro) {
        // Reached only by a vendor without a generated outro; one whose generator returned false
        // closes without a word. The line for an accepted item needs a purchase since OpenShop.
        const std::string& outro = m_HasBoughtAnyItem && !m_InGameShop->m_OutroItemAcceptedDialogue.empty()
                                       ? m_InGameShop->m_OutroItemAcceptedDialogue
                                       : m_InGameShop->m_OutroDialogue;
        if (!outro.empty()) {
            ShowingOutro = true;
            StartDialogue(outro, [this] { CloseShopAfterOutro(); });
            return;
        }
    }
    // The closing only begins here. The vendor is told at once, but m_Shown stays true until
    // FixedStep has counted the steps.
    m_Closing = true;
    m_CloseTimer = 0;
    if (playSound) IShopWorld::Get().PlaySound("ui_menu_back", 0.7f);
    if (m_InGameShop) m_InGameShop->Close(m_HasBoughtAnyItem);
}

void ShopUI_new::CloseShopAfterOutro()
{
    m_DialogueShown = false;
    // With afterOutro set, CloseShop passes over both outro branches; otherwise it could start the
    // words again.
    CloseShop(true, true, true);
    ShowingOutro = false;
}

void ShopUI_new::FixedStep()
{
    if (!m_Closing) return;
    // Compares before it counts, so kCloseSteps calls pass and the next one finishes. With a value
    // of 3, the calls see 0, 1 and 2, and the fourth sees 3 and hides the screen.
    if (m_CloseTimer++ != kCloseSteps) return;
    m_Closing = false;
    m_Shown = false;
    m_DialogueState = DIALOGUE_STATE::NONE;
    if (m_InGameShop) m_InGameShop->ResetLayers();
}

void ShopUI_new::SelectTile(int index)
{
    if (index < 0 || index >= TileCount()) return;
    m_Selected = index;
    // A question, a refusal or thanks belonged to the tile selected before, so a new selection
    // goes back to the description. Other states are left alone.
    if (m_DialogueState == DIALOGUE_STATE::THANK_YOU || m_DialogueState == DIALOGUE_STATE::NOT_ENOUGH_GOLD ||
        m_DialogueState == DIALOGUE_STATE::CONFIRM)
        SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
}

void ShopUI_new::PressMove(int direction)
{
    // The same guard opens each of the press methods: input is dropped while the screen is hidden
    // or closing, a dialogue is up or an armour is being forged.
    if (!m_Shown || m_Closing || !m_InGameShop || m_DialogueShown || m_ArmourForging) return;
    if (m_DialogueState == DIALOGUE_STATE::INTRO) {
        // With keys, the first move only leaves the intro and the selection stays where it is.
        if (m_ControlType == CONTROL_TYPE::KEYS) SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
        return;
    }
    if (m_DialogueState == DIALOGUE_STATE::NO_MORE_ITEMS) return;
    const int next = m_Selected + direction;
    // The selection does not wrap around; a move past either end does nothing and makes no sound.
    if (next >= 0 && next < TileCount()) {
        IShopWorld::Get().PlaySound("ui_menu_cursor_move", 0.7f);
        SelectTile(next);
    }
}

void ShopUI_new::PressTouch(TOUCH_BUTTON button)
{
    if (!m_Shown || m_Closing || !m_InGameShop || m_DialogueShown || m_ArmourForging) return;
    if (button == TOUCH_BUTTON::BACK) {
        if (BackButtonShown()) CloseShop(true, false, true);
        return;
    }
    const int direction = button == TOUCH_BUTTON::RIGHT ? 1 : -1;
    // Handled here because PressMove leaves the intro only with keys. The right button leads on,
    // the left one does nothing.
    if (m_DialogueState == DIALOGUE_STATE::INTRO) {
        if (direction > 0) SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
        return;
    }
    PressMove(direction);
}

void ShopUI_new::PressSelect()
{
    if (!m_Shown || m_Closing || !m_InGameShop || m_DialogueShown || m_ArmourForging) return;
    switch (m_DialogueState) {
    case DIALOGUE_STATE::INTRO: SetDialogueState(DIALOGUE_STATE::DESCRIPTION); break;
    case DIALOGUE_STATE::DESCRIPTION: TryToPickItem(m_Selected); break;
    case DIALOGUE_STATE::CONFIRM:
        // OpenShop turns the question on only with keys, so the other branch is for a control type
        // that changed while the screen was open. It withdraws the question without buying.
        if (m_ControlType == CONTROL_TYPE::KEYS) ProceedToBuyItem(m_Selected);
        else SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
        break;
    case DIALOGUE_STATE::THANK_YOU:
        if (m_InGameShop->m_Type == SHOP_TYPE::LEADERBOARD_NPC) CloseShop(true, false, true);
        else SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
        break;
    case DIALOGUE_STATE::NOT_ENOUGH_GOLD: SetDialogueState(DIALOGUE_STATE::DESCRIPTION); break;
    // Does not ask CanCloseShop: a vendor that holds the hero until something is bought must still
    // be left when nothing is in stock. PressBack does not act in this state.
    case DIALOGUE_STATE::NO_MORE_ITEMS: CloseShop(true, false, true); break;
    case DIALOGUE_STATE::NONE: break;
    }
}

void ShopUI_new::PressBack()
{
    if (!m_Shown || m_Closing || !m_InGameShop || m_DialogueShown || m_ArmourForging) return;
    switch (m_DialogueState) {
    // Kept as the game has it: back leaves from the intro and from a refused pick even where the
    // vendor does not let the hero leave otherwise.
    case DIALOGUE_STATE::INTRO:
        if (m_ControlType == CONTROL_TYPE::KEYS) CloseShop(true, false, true);
        break;
    case DIALOGUE_STATE::NOT_ENOUGH_GOLD: CloseShop(true, false, true); break;
    case DIALOGUE_STATE::DESCRIPTION:
    case DIALOGUE_STATE::THANK_YOU:
        if (m_InGameShop->CanCloseShop) CloseShop(true, false, true);
        break;
    case DIALOGUE_STATE::CONFIRM:
        if (m_ControlType == CONTROL_TYPE::KEYS) SetDialogueState(DIALOGUE_STATE::DESCRIPTION);
        break;
    default: break;
    }
}

// ---- Offers ----

UpgradeItem ShopUI_new::CreateCopyOfItemForUI(const UpgradeItem& item, const InGameShop& shop) const
{
    UpgradeItem copy = item;
    // Later price changes work on this copy, so the catalogue keeps its own prices for the next
    // offer.
    copy.m_Price = shop.m_ShopInOverworld ? item.m_UnlockPrice : item.m_PickUpPrice;
    return copy;
}

bool ShopUI_new::OffersWholeCatalogue(const InGameShop& shop)
{
    // The vendors answered with true sell their catalogue as it stands, with no draw. For the
    // chest and the genie the first entry alone tells which kind of pool it is, so the order of
    // the catalogue matters; an empty one counts as an ordinary pool.
    switch (shop.m_Type) {
    case SHOP_TYPE::FOOD_SHOP:
    case SHOP_TYPE::DOVOVI_REWARD:
    case SHOP_TYPE::DOVOVI_CHALLENGE:
    case SHOP_TYPE::SPELUNKER: return true;
    case SHOP_TYPE::DIDAROD: return !shop.m_ItemCatalogue.empty() && shop.m_ItemCatalogue.front().m_ID == kCogString;
    case SHOP_TYPE::GENIE:
        return !shop.m_ItemCatalogue.empty() && shop.m_ItemCatalogue.front().HasPrefix("GENIE_PIXIES");
    default: return false;
    }
}

void ShopUI_new::BuildOrRestoreOffer(InGameShop& shop)
{
    if (shop.m_ShopInOverworld) {
        // A vendor opened before gets its saved tiles back with their prices. The two excepted
        // types build their list anew each time.
        if (shop.m_ShopHasBeenOpen && shop.m_Type != SHOP_TYPE::RARIZ_ZAZUZO && shop.m_Type != SHOP_TYPE::ARMOUR_SHOP) {
            // The list is passed by value, so the vendor's own list is copied before it is
            // replaced by that copy.
            SetOverworldShopList(shop, shop.m_SavedItemsInShop);
            return;
        }
        CreateOverworldShopList(shop, shop.m_TotalItemsForSale);
        if (shop.m_Type == SHOP_TYPE::DIDAROD_OVERWORLD) {
            DidarodShop::AssignScheduledFreeBuff(shop.m_SavedItemsInShop);
            const std::string freeBuff = SaveManager::GetString(kFreeBuffKey);
            // A percentage of 0 brings the price to 0. An empty saved ID means that no buff is
            // free, and the loop does not run.
            for (int i = 0; i < TileCount() && !freeBuff.empty(); ++i)
                if (TileItem(i).m_ID == freeBuff) DiscountList(0.0f, i, false, 200.0f);
        }
        const Smuggler* smuggler = shop.GetObject().GetComponent<Smuggler>();
        if (shop.m_Type == SHOP_TYPE::SMUGGLER && smuggler && Smuggler::HasFreeSkipItemBeenAssigned()) {
            // The free theme's unlock when it is offered, else its skip (the unlock is owned).
            const size_t n = static_cast<size_t>(Smuggler::GetFreeSkipItem() - 1);
            int freeTile = -1;
            // n is the one-based theme number less one and indexes both lists, so they need the
            // same order of themes. A number of 0 would wrap to a huge n, which the size test
            // skips.
            for (const std::vector<UpgradeItem>* list : {&smuggler->m_UnlockItems, &smuggler->m_AllItems}) {
                if (freeTile >= 0 || n >= list->size()) continue;
                for (int i = 0; i < TileCount() && freeTile < 0; ++i)
                    if (TileItem(i).m_ID == (*list)[n].m_ID) freeTile = i;
            }
            if (freeTile >= 0) DiscountList(0.0f, freeTile, false, 200.0f);
        }
        return;
    }
    // The merchant's chest: buffs the hero holds by now show sold out on a reopening; a cog pool drops
    // them before its first showing.
    DidarodChest* chest = shop.m_Type == SHOP_TYPE::DIDAROD ? shop.GetObject().GetComponent<DidarodChest>() : nullptr;
    if (shop.m_ShopHasBeenOpen) {
        if (chest)
            chest->CheckForPlayerAlreadyHasBuff(shop.m_SavedItemsInShop, shop.m_ItemsOutOfStock,
                                                DidarodChest::REPLACE_ITEM_MODE::OUT_OF_STOCK);
        // The saved prices already hold the discounts and rises below. Returning here keeps them
        // from being applied a second time.
        SetInGameShopList(shop, shop.m_SavedItemsInShop);
        return;
    }
    if (chest && OffersWholeCatalogue(shop))
        chest->CheckForPlayerAlreadyHasBuff(shop.m_ItemCatalogue, shop.m_ItemsOutOfStock,
                                            DidarodChest::REPLACE_ITEM_MODE::RECREATE_LIST);
    // Asked again after the chest has worked on the catalogue, because the answer depends on its
    // first entry.
    const bool whole = OffersWholeCatalogue(shop);
    CreateInGameShopList(shop.m_ItemCatalogue, shop.m_TotalItemsForSale, shop, true, whole);
    // Must come before the changes below, as it overwrites the prices and they scale what they
    // find. The changes build on each other: 500 becomes 375 with the charm, and a shop price of
    // 1.5 then makes 562.5, cut to 560.
    if (shop.m_Type == SHOP_TYPE::FOOD_SHOP) CalculateFoodPrices();
    IShopWorld& world = IShopWorld::Get();
    const Inventory* inv = Inv();
    const UpgradeItem* armour = inv ? inv->GetCurrentArmour() : nullptr;
    if (armour && armour->m_ID == Inventory::kChanceSuit)
        DiscountList(Inventory::CHANCE_SUIT::m_DiscountPercentage, -1, false, 200.0f);
    if (world.HeroHasCharm()) DiscountList(75.0f, -1, false, 200.0f);
    const float shopPrice = world.ShopPriceValue();
    if (shopPrice > 1.0f) DiscountList(shopPrice * 100.0f, -1, true, 210.0f);
}

void ShopUI_new::CreateOverworldShopList(InGameShop& shop, int numItemsToPick)
{
    m_InGameShop = &shop;
    std::vector<UpgradeItem> list;
    const Inventory* inv = Inv();
    // Nothing is drawn at random here, so the tiles keep the order of the catalogue.
    for (const UpgradeItem& item : shop.m_ItemCatalogue) {
        const bool owned = inv && inv->DoesPlayerHavePermItem(item.m_ID);
        if (owned && item.m_Type != TYPE::ARMOUR) {
            // owned: skipped (armours stay: they can be worn again)
        } else if (item.HasPrefix("FOLLOW_CONTAINER_") && item.m_ID != "FOLLOW_CONTAINER_1") {
            // A higher tier is offered only when the one before it is owned. Lowering the last
            // character gives that tier's ID: FOLLOW_CONTAINER_3 looks for FOLLOW_CONTAINER_2. An
            // ID that does not end in 1 to 9 is logged and left out.
            std::string previous = item.m_ID;
            char& digit = previous.back();
            // digit refers into previous, so lowering it changes the ID that the lookup after the
            // comma reads.
            const UpgradeItem* tier = (digit >= '1' && digit <= '9')
                                          ? (--digit, Inventory::FindItemByID(previous, &shop.m_ItemCatalogue))
                                          : nullptr;
            if (!tier) {
                engine::Log::Error("shop catalogue: \"" + item.m_ID + "\" has no previous tier in the catalogue; not offered");
            } else if (inv && inv->DoesPlayerHavePermItem(previous)) {
                list.push_back(CreateCopyOfItemForUI(item, shop));
            }
        } else if (item.m_ID == "KEY_RELIC") {
            // Offered only while at least one challenge relic is left. The price is worked out
            // from the inventory and replaces the catalogue's.
            if (inv && inv->NumberOfRelicsFromChallengesLeft() >= 1) {
                UpgradeItem copy = CreateCopyOfItemForUI(item, shop);
                copy.m_UnlockPrice = copy.m_Price = ItemCost::GetRelicKeyCost(*inv);
                list.push_back(std::move(copy));
            }
        } else {
            UpgradeItem copy = CreateCopyOfItemForUI(item, shop);
            // Buffs share a cost that depends on the inventory, and BuyItem works it out again
            // after a sale. Without an inventory the unlock price stays.
            if (item.m_Type == TYPE::BUFF && inv) copy.m_Price = ItemCost::GetDidarodItemCostInOverworld(*inv);
            list.push_back(std::move(copy));
        }
        // A limit of 0 or less offers everything that passes the tests above. A limit of 3 stops
        // at the third tile that was added, not at the third catalogue entry.
        if (numItemsToPick > 0 && static_cast<int>(list.size()) == numItemsToPick) break;
    }
    SetOverworldShopList(shop, std::move(list));
}

void ShopUI_new::SetOverworldShopList(InGameShop& shop, std::vector<UpgradeItem> itemsInShop)
{
    // TileCount reads through this pointer, so it must be set before the tiles are counted below.
    m_InGameShop = &shop;
    m_Layout = IsHubFourTileVendor(shop.m_Type) ? StripLayout{4, 296.0f, 74.0f, {0.0f, 60.0f}}
                                                : StripLayout{3, 235.0f, 80.0f, {0.0f, 60.0f}};
    shop.m_SavedItemsInShop = std::move(itemsInShop);
    // Shows no more places than there are tiles, but one at least: with room for 3, an offer of 2
    // gives 2 and an empty offer gives 1.
    m_Layout.visibleTiles = std::min(m_Layout.visibleTiles, std::max(1, TileCount()));
    // Starts the effects afresh, or counters of an earlier offer would show on whatever tile now
    // has the same index.
    m_TileEffects.assign(static_cast<size_t>(TileCount()), ShopTileEffects{});
}

void ShopUI_new::CreateInGameShopList(const std::vector<UpgradeItem>& itemList, int numItemsToPick, InGameShop& shop,
                                      bool checkPlayerHasTempItem, bool useItemListAsGiven)
{
    m_InGameShop = &shop;
    IShopWorld& world = IShopWorld::Get();
    const ItemCost& cost = ItemCost::Shipped();
    // Rated items without a rating are authoring errors: left out (logged) rather than priced at random.
    auto needsRating = [&](const UpgradeItem& item) {
        // Free offers, the cog string and the challenge vendor need no rating, nor does food
        // unless it counts as interesting. Such an item keeps the price CreateCopyOfItemForUI gave
        // it, or 0 in a free offer.
        if (shop.FreeItems || item.m_ID == kCogString || shop.m_Type == SHOP_TYPE::DOVOVI_CHALLENGE) return false;
        return item.m_Type != TYPE::FOOD || item.IsInterestingFood();
    };
    std::vector<const UpgradeItem*> candidates;
    // What the hero already holds for this run is kept out of a drawn offer. An offer taken as
    // given is not filtered this way.
    const std::vector<std::string> temp = checkPlayerHasTempItem && !useItemListAsGiven ? world.HeroTempItemIds()
                                                                                        : std::vector<std::string>{};
    for (const UpgradeItem& item : itemList) {
        if (std::find(temp.begin(), temp.end(), item.m_ID) != temp.end()) continue;
        if (needsRating(item) && !cost.HasRating(item.m_ID)) {
            engine::Log::Error("item ratings: \"" + item.m_ID + "\" has no rating; it is not offered");
            continue;
        }
        candidates.push_back(&item);
    }
    // Each draw removes a candidate, so there can be no more picks than candidates. A short
    // catalogue gives fewer tiles than asked for.
    const int picks = useItemListAsGiven ? static_cast<int>(candidates.size())
                                         : std::min(numItemsToPick, static_cast<int>(candidates.size()));
    const bool tutorial = world.InTutorialLevel();
    std::vector<UpgradeItem> list;
    for (int k = 0; k < picks; ++k) {
        int index = k;
        // In the tutorial the first remaining candidate is taken each time, which gives the
        // catalogue's order without a draw.
        if (!useItemListAsGiven) index = tutorial ? 0 : engine::Random::Range(0, static_cast<int>(candidates.size()));
        const UpgradeItem& picked = *candidates[static_cast<size_t>(index)];
        UpgradeItem copy = CreateCopyOfItemForUI(picked, shop);
        if (shop.FreeItems) {
            copy.m_Price = 0;
        } else if (needsRating(picked)) {
            // When there is no cost for this theme and stage, the price from the copy stays.
            copy.m_Price = cost.GetItemCost(picked.m_ID, StageController::Theme, StageController::Stage).value_or(copy.m_Price);
        }
        // Comes last, so a tutorial price wins over the rated one and even over the 0 of a free
        // offer.
        if (tutorial) {
            if (const std::optional<int> price = TutorialPrice(picked.m_ID)) copy.m_Price = *price;
        }
        list.push_back(std::move(copy));
        // Keeps one entry from being drawn twice. In an offer taken as given, index is k itself,
        // so removing entries would make the later picks skip some.
        if (!useItemListAsGiven) candidates.erase(candidates.begin() + index);
    }
    SetInGameShopList(shop, std::move(list));
}

// The counterpart of SetOverworldShopList for a vendor in a run; only the choice of layout
// differs.
void ShopUI_new::SetInGameShopList(InGameShop& shop, std::vector<UpgradeItem> itemsInShop)
{
    m_InGameShop = &shop;
    m_Layout = shop.m_Type == SHOP_TYPE::DOVOVI_REWARD ? StripLayout{5, 338.0f, 66.0f, {0.0f, 45.0f}}
                                                        : StripLayout{3, 235.0f, 80.0f, {0.0f, 60.0f}};
    shop.m_SavedItemsInShop = std::move(itemsInShop);
    m_Layout.visibleTiles = std::min(m_Layout.visibleTiles, std::max(1, TileCount()));
    m_TileEffects.assign(static_cast<size_t>(TileCount()), ShopTileEffects{});
}

int ShopUI_new::DiscountedPrice(int price, float percentage)
{
    // The percentage is what remains of the price and not what is taken off: 75 takes a quarter
    // away, 150 adds half. Both this cast and the step of 5 below cut off: 75 percent of 130 is
    // 97.5, then 97, then 95. A price of 5 at 75 percent ends at 0.
    const int scaled = static_cast<int>(percentage * static_cast<float>(price) / 100.0f);
    return scaled / 5 * 5;
}

void ShopUI_new::DiscountList(float percentage, int itemIndex, bool useCogOnStringMax, float cogOnStringMax)
{
    for (int i = 0; i < TileCount(); ++i) {
        // A negative index means the whole list.
        if (itemIndex >= 0 && i != itemIndex) continue;
        UpgradeItem& item = TileItem(i);
        // The charm spell keeps its price through discounts and rises alike.
        if (item.m_ID == kCharmSpell) continue;
        float p = percentage;
        // Caps the rise for the cog string alone: at 250 percent with a cap of 210 it goes up to
        // 210 percent while the others take the full 250.
        if (item.m_ID == kCogString && useCogOnStringMax && percentage > cogOnStringMax) p = cogOnStringMax;
        item.m_Price = DiscountedPrice(item.m_Price, p);
    }
}

// Gives the depth from 1 to 4 that CalculateFoodPrices scales by. A theme not listed counts as 1,
// which leaves the base price unchanged.
int ShopUI_new::FoodDepth(ThemeId theme)
{
    switch (theme) {
    case ThemeId::SMELT_WORKS:
    case ThemeId::WATER: return 2;
    case ThemeId::HIVE:
    case ThemeId::MAGIC_LANDFILL: return 3;
    case ThemeId::DK_CASTLE: return 4;
    default: return 1;
    }
}

void ShopUI_new::CalculateFoodPrices()
{
    const int d = FoodDepth(StageController::Theme);
    for (int i = 0; i < TileCount(); ++i) {
        UpgradeItem& item = TileItem(i);
        // These foods keep the price they got when the list was created.
        if (item.m_AddsTempHealth || item.m_AddsMaxMagic || item.m_IsSpecialFood) continue;
        // The base is 50 for each point of food value, and each depth beyond the first adds a
        // fifth of it: value 3 at depth 2 gives 1.2 times 150, so 180. Rounding to the nearest 5
        // also mends a cast that lands just below; 179 would still become 180.
        const int raw = static_cast<int>((1.0f + 0.2f * static_cast<float>(d - 1)) * static_cast<float>(item.m_FoodValue * 50));
        item.m_Price = static_cast<int>(std::lround(static_cast<double>(raw) / 5.0)) * 5;
    }
}

// ---- Purchases ----

bool ShopUI_new::OwnsArmour(const UpgradeItem& item) const
{
    // Owned armour costs nothing more: PriceLabel shows no price for it, CanAffortItem lets it
    // pass and BuyItem takes no gold.
    const Inventory* inv = Inv();
    return item.m_Type == TYPE::ARMOUR && inv && inv->DoesPlayerHavePermItem(item.m_ID);
}

bool ShopUI_new::IsWornArmour(const UpgradeItem& item) const
{
    const Inventory* inv = Inv();
    const UpgradeItem* worn = inv ? inv->GetCurrentArmour() : nullptr;
    return item.m_Type == TYPE::ARMOUR && worn && worn->m_ID == item.m_ID;
}

// Decides whether a pick is ignored, refused, asked about or bought at once. Nothing is paid or
// sold out here, so a refusal leaves the offer and the gold as they were.
void ShopUI_new::TryToPickItem(int index)
{
    if (!m_InGameShop || index < 0 || index >= TileCount()) return;
    IShopWorld& world = IShopWorld::Get();
    m_Selected = index;
    const UpgradeItem& item = TileItem(index);
    if (item.m_ID == "LEADERBOARD_DAILY_RUN" && world.DailyRunSubmittedToday()) return;
    if (world.LeaderboardRunScheduledFor(item.m_ID)) return;
    if (IsTileOutOfStock(index)) {
        // Shakes the tile directly instead of using SetDialogueState, so the box goes on showing
        // the sold-out text and not the one about missing gold.
        ++m_TileEffects[static_cast<size_t>(index)].shakes;
        world.PlaySound("ui_menu_error", 0.7f);
        return;
    }
    if (IsWornArmour(item)) return;
    // Cleared before the gold is tested, or a plain lack of gold would show the words of an
    // earlier refusal.
    m_CantCarryKey = false;
    m_AmiiboNoFriend = false;
    if (!CanAffortItem(index)) {
        SetDialogueState(DIALOGUE_STATE::NOT_ENOUGH_GOLD);
        return;
    }
    const Inventory* inv = Inv();
    // A key needs a free place among the follow items, so a full list refuses it before anything
    // is paid. The flag chooses the words in TextTerm.
    if (item.m_ID == "KEY_RELIC" && m_InGameShop->m_Type == SHOP_TYPE::VUREZUVAR && inv &&
        static_cast<int>(inv->FollowItems().size()) >= inv->MaxFollowItems()) {
        m_CantCarryKey = true;
        SetDialogueState(DIALOGUE_STATE::NOT_ENOUGH_GOLD);
        return;
    }
    if (item.m_ID == "AMIIBO_SUMMON" && m_InGameShop->m_Type == SHOP_TYPE::RARIZ_ZAZUZO && !world.FigureVendorHasFriend()) {
        m_AmiiboNoFriend = true;
        SetDialogueState(DIALOGUE_STATE::NOT_ENOUGH_GOLD);
        return;
    }
    if (m_ConfirmOption && item.m_ID != "LEADERBOARD_SHOW" && !item.HasPrefix("BLUEPRINT"))
        SetDialogueState(DIALOGUE_STATE::CONFIRM);
    else
        ProceedToBuyItem(index);
}

void ShopUI_new::ProceedToBuyItem(int index)
{
    if (m_Closing || !m_InGameShop || index < 0 || index >= TileCount()) return;
    const UpgradeItem& item = TileItem(index);
    if (item.m_Type == TYPE::ARMOUR && !OwnsArmour(item)) {
        // Only the armour smith offers unowned armours: its forging ends in the purchase.
        IShopWorld::Get().PlaySound("ui_menu_confirm", 0.7f);
        if (!CanAffortItem(index)) {
            SetDialogueState(DIALOGUE_STATE::NOT_ENOUGH_GOLD);
        } else if (m_InGameShop->m_StartForging) {
            // Both are set before the forging starts, so they are in place if it reports its end
            // at once. The purchase itself waits for SetArmourForging(false).
            m_ForgingIndex = index;
            m_ArmourForging = true;
            m_InGameShop->m_StartForging(item);
        }
        return;
    }
    FinishPurchase(index);
}

void ShopUI_new::SetArmourForging(bool forging)
{
    m_ArmourForging = forging;
    if (forging || m_ForgingIndex < 0) return;
    const int index = m_ForgingIndex;
    // Cleared before the purchase, so a second report that forging has ended does not buy again.
    m_ForgingIndex = -1;
    FinishPurchase(index);
}

void ShopUI_new::FinishPurchase(int index)
{
    if (m_Closing || !m_InGameShop || index < 0 || index >= TileCount()) return;
    if (!BuyItem(index)) {
        SetDialogueState(DIALOGUE_STATE::NOT_ENOUGH_GOLD);
        return;
    }
    // Asked after BuyItem has put the item on the sold-out list. The last sale therefore shows
    // that nothing is left, even where a single pick would otherwise close the screen.
    if (!AnyItemInStock()) SetDialogueState(DIALOGUE_STATE::NO_MORE_ITEMS);
    else if (m_InGameShop->PickOneItemOnly) CloseShop(true, false, true);
    else SetDialogueState(DIALOGUE_STATE::THANK_YOU);   // the purchase has raised m_ReactEvent
}

void ShopUI_new::RaiseReactEvent()
{
    if (!m_InGameShop || m_InGameShop->m_ReactEvent.empty()) return;
    const std::string id = TileCount() > 0 ? TileItem(m_Selected).m_ID : std::string();
    // Copies: a listener may close the screen.
    const auto listeners = m_InGameShop->m_ReactEvent;
    for (const auto& listener : listeners) {
        if (listener) listener(id);
    }
}

bool ShopUI_new::CanAffortItem(int index) const
{
    if (!m_InGameShop || index < 0 || index >= TileCount()) return false;
    const UpgradeItem& item = TileItem(index);
    // There are two purses: overworld vendors take from the total gold, vendors in a run from the
    // gold of that run.
    const int money = m_InGameShop->m_ShopInOverworld ? StageController::totalGold : StageController::GoldInRun;
    // The reward vendor, owned armour and the debug switch pass whatever the price is.
    return money >= item.m_Price || GameSessionController::DEBUG_FREE_ITEMS || OwnsArmour(item) ||
           m_InGameShop->m_Type == SHOP_TYPE::DOVOVI_REWARD;
}

// Carries out a purchase in a fixed order: stock, payment, sound, listeners, handing over, new
// prices. The gold is tested here only while the price curse is on; in other cases the caller must
// have asked CanAffortItem before.
bool ShopUI_new::BuyItem(int index)
{
    if (!m_InGameShop || index < 0 || index >= TileCount()) return false;
    IShopWorld& world = IShopWorld::Get();
    InGameShop& shop = *m_InGameShop;
    if (world.PriceCurseOn() && !CanAffortItem(index)) return false;
    // A copy: the tile may be replaced below (an unlocked skip).
    const UpgradeItem item = TileItem(index);
    Inventory* inv = Inv();
    const bool hub = shop.m_ShopInOverworld;
    // Read before AddPermItem below makes a new armour owned. Later tests would otherwise take a
    // first purchase for armour that is only put on again.
    const bool ownedArmour = OwnsArmour(item);

    if (!hub) {
        // In a run these items, and whatever is sold in a maze level, stay in stock and can be
        // bought again. In the overworld m_IsConsumable decides that.
        const bool restocks = item.HasPrefix("OMEGA_SAW") || item.HasPrefix("GENIE_") || item.HasPrefix("SKIP_CAPSULE") ||
                              world.InMazeLevel();
        if (!restocks) shop.m_ItemsOutOfStock.push_back(item);
    } else if (!item.m_IsConsumable) {
        shop.m_ItemsOutOfStock.push_back(item);
    }

    bool paid = false;
    if (!GameSessionController::DEBUG_FREE_ITEMS && !ownedArmour) {
        if (hub) {
            StageController::totalGold -= item.m_Price;
            world.RefreshGemCounters(true);
            world.RecordGemsSpent(item.m_Price);
            world.IncreaseFeat("BIG_SPENDER", item.m_Price);
            // The total gold is written and saved at once, while a run's gold is only updated in
            // StageController here.
            SaveManager::SetInt(kTotalGoldKey, StageController::totalGold);
            world.SaveNow();
        } else {
            StageController::UpdateGoldInRun(-item.m_Price);
            world.RecordGemsSpent(item.m_Price);
            world.RefreshGemCounters(false);
        }
        // An item that cost 0 does not count as paid, so it does not unlock FIRST_PURCHASE below.
        paid = item.m_Price > 0;
    }

    if (item.HasPrefix("BLUEPRINT") || item.HasPrefix("AMIIBO_") || shop.m_Type == SHOP_TYPE::LEADERBOARD_NPC) {
        world.PlaySound("ui_menu_confirm", 0.7f);
    } else if (ownedArmour) {
        world.PlaySound("ui_food_verava_break", 1.0f);
        world.PlaySound("ui_icon_appear", 0.5f);
    } else {
        world.PlaySound("ui_shop_purchase", 0.7f);
    }

    m_HasBoughtAnyItem = true;
    for (const auto& react : shop.m_ReactEvent) react(item.m_ID);
    if (paid) world.UnlockFeat("FIRST_PURCHASE");
    if (item.m_Type == TYPE::ARMOUR && !ownedArmour) world.UnlockFeat("DAPPER");

    // These items take effect through the vendor's words, so the handing over below is skipped for
    // them.
    const bool byDialogue = item.HasPrefix("SKIP_TO") || item.m_ID == "AMIIBO_SCAN" || item.HasPrefix("BLUEPRINT");
    Smuggler* smuggler = shop.GetObject().GetComponent<Smuggler>();
    // The smuggler's words before the sack, then the skip.
    if (item.HasPrefix("SKIP_TO") && smuggler) smuggler->BeginSkip(item.m_ID);
    // The armour smith tells where the blueprint lies.
    if (item.HasPrefix("BLUEPRINT") && shop.m_BlueprintDialogue) {
        const std::string words = shop.m_BlueprintDialogue(BlueprintManager::GetRireruzDialogueIndex(item.m_ID));
        if (!words.empty()) StartDialogue(words, {});
    }
    // The figure vendor speaks first; the scan starts when her words close.
    if (item.m_ID == "AMIIBO_SCAN") {
        if (PftbsJuozhv* vendor = shop.GetObject().GetComponent<PftbsJuozhv>()) {
            // The dialogue closes later, when the vendor may be gone. The action therefore holds a
            // handle and tests what it gives, instead of keeping the bare pointer.
            const engine::Handle<PftbsJuozhv> self(vendor);
            StartDialogue(vendor->m_PreScanDialogue, [self] {
                if (PftbsJuozhv* v = self.Get()) v->StartScan();
            });
        }
    }
    if (!byDialogue) {
        const bool food = item.m_Type == TYPE::FOOD;
        if (food) world.PlayerSawFood(item.m_ID);
        // A buff bought in the overworld is neither handed over nor used now; it joins the
        // permanent items below.
        const bool handOver = item.m_Type == TYPE::RELIC || item.m_Type == TYPE::MOVE || food ||
                              (item.m_Type == TYPE::BUFF && !hub) || item.m_ID == "LEADERBOARD_DAILY_RUN" ||
                              item.m_ID == "LEADERBOARD_WEEKLY_RUN" || item.HasPrefix("KEY_") || item.HasPrefix("EGG_") ||
                              item.m_ID == "TEMP_HEART_CONTAINER" || item.m_ID == "MAX_MAGIC_CONTAINER";
        if (handOver) {
            if (item.m_ID == "GRIMEY") {
                // The hero gets a drawn relic in place of the item itself, or nothing when no
                // relic qualifies.
                if (const std::optional<UpgradeItem> relic = PickRelicForGrimey()) world.GiveItemFromUI(*relic, index, true);
            } else {
                world.GiveItemFromUI(item, index, false);
            }
        }
        const SHOP_TYPE t = shop.m_Type;
        // Food is used only when its food value is 0; food with a positive value heals further
        // down instead.
        const bool use = item.m_Type == TYPE::MOVE || (item.m_Type == TYPE::BUFF && !hub) ||
                         (food && item.m_FoodValue == 0) || item.HasPrefix("KEY_") || item.HasPrefix("EGG_") ||
                         t == SHOP_TYPE::LEADERBOARD_NPC || t == SHOP_TYPE::RARIZ_ZAZUZO || t == SHOP_TYPE::DOVOVI_CHALLENGE ||
                         t == SHOP_TYPE::GENIE || t == SHOP_TYPE::SPELUNKER;
        if (use) world.UseBuff(item);
        // Replaces the vendor's thanks before FinishPurchase enters THANK_YOU, so BoxText can
        // answer to the chosen item.
        if (t == SHOP_TYPE::LEADERBOARD_NPC) shop.m_React = std::string(LeaderboardNPC::GetItemSelectedLine(item));
        else if (food && item.m_FoodValue > 0) world.HealHero(item.m_FoodValue);

        if (hub) {
            const bool keep = item.m_Type == TYPE::BUFF || item.m_Type == TYPE::ARMOUR || item.HasPrefix("FOLLOW_CONTAINER_") ||
                              item.HasPrefix("UNLOCK_SKIP_TO");
            if (keep && inv) {
                // The inventory's own definition is added and not the tile's copy, whose price may
                // have been changed for the offer.
                if (const UpgradeItem* def = inv->GetItemByID(item.m_ID)) {
                    inv->AddPermItem(*def, true, true);
                    inv->ApplyPermanentItemInstantEffect(*def, true);
                }
            }
            // Taking the free buff uses it up: clearing the key keeps a later offer from making it
            // free again. The test for an empty ID keeps an item without one from matching an
            // empty key.
            if (t == SHOP_TYPE::DIDAROD_OVERWORLD && !item.m_ID.empty() && SaveManager::GetString(kFreeBuffKey) == item.m_ID) {
                SaveManager::SetString(kFreeBuffKey, "");
                if (DidarodShop* wagon = DidarodShop::Current()) wagon->ShouldOfferFreeBuff = false;
                world.SaveNow();
            }
            if (item.HasPrefix("UNLOCK_SKIP_TO")) {
                // Cutting off "UNLOCK_" turns the unlock's ID into that of its skip, which is
                // looked up in the vendor's catalogue first and then in the inventory.
                const std::string skipId = item.m_ID.substr(std::string_view("UNLOCK_").size());
                const UpgradeItem* skip = Inventory::FindItemByID(skipId, &shop.m_ItemCatalogue);
                if (!skip && inv) skip = inv->GetItemByID(skipId);
                if (skip) {
                    // The skip takes the place of its unlock, so the number of tiles and the
                    // effects beside them still agree. It has another ID than the item just sold.
                    TileItem(index) = CreateCopyOfItemForUI(*skip, shop);
                    m_TileEffects[static_cast<size_t>(index)].unlockAnimation = true;
                }
                if (smuggler) smuggler->OnUnlockBought(item.m_ID);
            }
        } else if (item.m_ID != "GENIE_PIXIES_REPLAY") {
            world.AddTempItem(item);
        }
    }

    // Serves a new armour and an owned one alike. In an overworld purchase it comes after
    // AddPermItem, so the new armour is owned before it is worn.
    if (item.m_Type == TYPE::ARMOUR && inv) inv->WearArmour(inv->GetItemByID(item.m_ID), true, true);
    if (shop.m_Type == SHOP_TYPE::VUREZUVAR) world.ShopkeeperHappy();

    std::vector<int> risen;
    if (shop.m_Type == SHOP_TYPE::DIDAROD_OVERWORLD && inv) {
        for (int i = 0; i < TileCount(); ++i) {
            UpgradeItem& tile = TileItem(i);
            // The cost depends on the inventory, which has just changed, so the other tiles are
            // priced again. Owned buffs are skipped, and a tile at 0 stays free.
            if (inv->DoesPlayerHavePermItem(tile.m_ID) || tile.m_Price <= 0) continue;
            const int price = ItemCost::GetDidarodItemCostInOverworld(*inv);
            if (price > tile.m_Price) risen.push_back(i);
            tile.m_Price = price;
        }
    }
    // Only a real rise blinks: going from 250 to 300 adds two blinks, while an unchanged or lower
    // price adds none.
    for (int i : risen) m_TileEffects[static_cast<size_t>(i)].priceBlinks += 2;
    return true;
}

std::optional<UpgradeItem> ShopUI_new::PickRelicForGrimey() const
{
    const Inventory* inv = Inv();
    if (!inv) return std::nullopt;
    // A relic tied to no theme ranks 0, and a themed one its theme number plus one, so that theme
    // 0 still ranks above the general relics.
    auto rank = [](const UpgradeItem& relic) { return relic.m_ThemeSpecific ? static_cast<int>(relic.m_ThemeId) + 1 : 0; };
    int highest = 0;
    for (const UpgradeItem* owned : inv->PermItems())
        if (owned->m_Type == TYPE::RELIC) highest = std::max(highest, rank(*owned));
    std::vector<const UpgradeItem*> candidates;
    // Relics below the highest rank owned are left out: with rank 3 owned, 3 and above qualify.
    // Without a relic highest stays 0, so all of them do.
    for (const UpgradeItem& relic : inv->Catalogue())
        if (relic.m_Type == TYPE::RELIC && rank(relic) >= highest) candidates.push_back(&relic);
    if (candidates.empty()) return std::nullopt;
    // Drawn with engine::Random and not with the cosmetic generator of AnyOf, as the result
    // decides what the hero receives.
    return *candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}
