#pragma once
// The tombola screen: its own words (the offer and the price question), the five prizes shown in a
// strip while it asks, then the draw after payment: the barrel spins from step 20, the prize tile
// flashes the prizes in turn every 7 steps, the barrel stops at T + 20 and the prize is handed over
// at T + 25. One screen serves whichever tombola was struck (the canvas holds it).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "items/Modifiers.hpp"
#include "items/UpgradeItem.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Inventory;
class Tombola;

class TombolaUI {
public:
    static constexpr int kPrizeCount = 5;
    static constexpr int kSpinStartStep = 20;
    static constexpr int kFlashEverySteps = 7;
    static constexpr int kHandOverAfterStop = 5;
    static constexpr int kPrizeShownSteps = 49;
    static constexpr int kCloseSteps = 29;
    static constexpr float kTileRevealSeconds = 0.12f;
    static constexpr std::string_view kQuestionTerm = "Dialogues/SHOP_TOMBOLA_LINE_3";
    static constexpr std::string_view kTooPoorTerm = "SHOP_TOMBOLA_LINE_4";

    // What the prize list reads of the run.
    struct DrawContext {
        std::vector<std::string> tempItems;            // held as temporary items: never offered
        std::function<bool(const UpgradeItem&)> ownsPermanently;
        ThemeId theme = ThemeId::MUSHROOM;
        Modifiers::TEMP_HEALTH_OR_MAGIC container = Modifiers::TEMP_HEALTH_OR_MAGIC::OTHER;
        bool smeltBlueprintInPlay = false;
    };

    static TombolaUI& Get();
    void Reset();

    // The prize pool, in order: every buff but two, each food of the food shop's catalogue at 40 %,
    // the move master's catalogue, then the eggs and keys. Items the table lacks are logged and left out.
    static std::vector<UpgradeItem> GetTombolaRewardList(const std::vector<UpgradeItem>& table,
                                                         const std::vector<std::string>& foodCatalogue,
                                                         const std::vector<std::string>& moveCatalogue);
    // Up to numItemsToPick prizes: at most one container first, the smelt blueprint in the works, the
    // rest drawn from the candidates; shuffled.
    static std::vector<UpgradeItem> CreateList(const std::vector<UpgradeItem>& itemList, int numItemsToPick,
                                               const DrawContext& context);
    // The translated question with the price written in, and the dearer gem's sprite past the normal price.
    static std::string QuestionLine(int price, float shopPriceValue);
    // The offer the box speaks: the authored lines with the question rewritten; too poor, the third
    // line is followed by the refusal and no draw can start.
    static CharacterDialogue OfferDialogue(const CharacterDialogue& authored, bool tooPoor, const std::string& question);

    // The selection for a tombola's first engagement.
    void SetItemSelection(Tombola& tombola);
    // The tombola's screen opens: words, frozen game, prizes about to show.
    void Open(Tombola& tombola);
    // The dialogue box closed: yes pays and draws, no closes.
    void EndOfDialogue(bool yesAnswer);
    // A strike on the spinning barrel: the draw ends at once.
    void SetRandomSequenceTimerToEnd();

    // One fixed step of the draw and the closing timers.
    void FixedStep();
    // What the screen reads of the player in a rendered frame.
    struct FrameInput {
        bool fire = false;         // the "fire" action
        bool infoButton = false;   // the on-screen info button
        bool back = false;
        bool select = false;
        bool exitButton = false;   // the description's exit button
    };
    // One rendered frame: the prizes appear one by one while the box is on its second line; on the
    // price question, fire or the info button describes the selected prize, and back, select or the
    // exit button returns to the question.
    void FrameStep(float realSeconds, int dialogueLineIndex, const FrameInput& input);
    void FrameStep(float realSeconds, int dialogueLineIndex);
    // The strip takes the focus and the description box the dialogue box's place, or the reverse.
    void SetDescriptionMode(bool on);
    // Another prize tile selected on the strip: described at once while describing.
    void OnItemSelected(int index);
    // Whether fire or the info button would describe now: the price question, no timer running.
    bool CanDescribe(int dialogueLineIndex) const;
    bool DescriptionMode() const { return m_DescriptionMode; }
    int SelectedIndex() const { return m_Selected; }
    const UpgradeItem* DescribedItem() const;
    // Counts the selection changes seen while describing (the box wobbles on each).
    int DescriptionChanges() const { return m_DescriptionChanges; }
    // True once after the description was left: the box goes back to the question, written at once.
    bool TakeQuestionRewrite();
    // The tiles gold bursts from since the last call, in order: each as its wait starts and again as
    // it shows.
    std::vector<int> TakeGoldBursts();
    // Counts the screen's openings: the drawn strip is rebuilt for each.
    int Openings() const { return m_Openings; }

    bool Shown() const { return m_Shown; }
    bool Drawing() const { return m_RandomSequenceTimer > 0 || m_ItemGivenTimer > 0; }
    Tombola* Guy() const { return m_TombolaGuy.Get(); }
    const std::vector<UpgradeItem>& Items() const { return m_Items; }
    int TilesShown() const { return m_TilesShown; }
    // The prize tile: shown from payment, with the item it flashes.
    bool PrizeTileShown() const { return m_PrizeTileShown; }
    const UpgradeItem* PrizeTileItem() const;
    const std::optional<UpgradeItem>& Prize() const { return m_Prize; }
    int SequenceTimer() const { return m_RandomSequenceTimer; }
    int CloseTimer() const { return m_CloseUITimer; }
    int m_TotalDrawRandomTime = 90;

    // The prize has reached the hero: what it is, then the prize tile pops away.
    void ShowItemInfo(const UpgradeItem& item);

private:
    void GiveItem(const UpgradeItem& item);
    void CloseScreen();
    // The item the draw will end on when it runs its full length from this start.
    int LastFlashedIndex(int startIndex) const;

    engine::Handle<Tombola> m_TombolaGuy;
    std::vector<UpgradeItem> m_Items;
    std::optional<UpgradeItem> m_Prize;
    bool m_Shown = false;
    bool m_HasDisplayedItems = false;
    bool m_Displaying = false;
    bool m_PrizeTileShown = false;
    bool m_Paid = false;
    int m_TilesShown = 0;
    int m_TilesStarted = 0;
    std::vector<int> m_GoldBursts;
    float m_DisplaySeconds = 0.0f;
    int m_CloseUITimer = 0;
    int m_RandomSequenceTimer = 0;
    int m_ItemGivenTimer = 0;
    int m_IndexItem = 0;
    int m_FlashedIndex = -1;   // the strip's item on the prize tile; -1 the first (none flashed yet)
    bool m_DescriptionMode = false;
    bool m_RewriteQuestion = false;
    int m_Selected = 0;
    int m_DescriptionChanges = 0;
    int m_Openings = 0;
};
