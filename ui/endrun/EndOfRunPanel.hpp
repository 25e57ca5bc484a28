#pragma once
// The tally that closes a run (death edition): the run's gems count up, the money bags take their
// share, the rest is counted into the bank, and the player goes back to the surface or digs again.
// Its timing comes from clips in data/ui/panel_clips.json whose events call the operations below.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class UiAnimator;
class TextLabel;
class UiImage;
} // namespace engine

class EndOfRunBag;
class NavigationInfo;
class RebuyLoadoutUI;
class RecolourDelvar;
struct UpgradeItem;

// What the panel needs of the stage flow and the death sequence. Neutral until they install theirs:
// a missing fade completes at once, a missing reset or move does nothing.
struct EndOfRunServices {
    std::function<void()> deactivateAllLevels;
    std::function<void(bool backToSurface)> goToEnd;
    std::function<void(bool irisOut, std::function<void()> onComplete)> fadeToGame;
    std::function<void()> resetGameFromStart;
    std::function<void(int theme)> moveToStageOne;
    // The victory edition's hand-back to the cutscene player; logged until the cutscenes exist.
    std::function<void()> onTallyHidden;
    // The victory edition opens: the run statistics close the run with the gems it adds.
    std::function<void(int gemsToAdd)> victoryStatistics;
};

class EndOfRunPanel : public engine::Component {
public:
    static constexpr std::string_view kTotalRunsKey = "total runs";
    static constexpr std::string_view kTotalGoldKey = "total gold";
    static constexpr std::string_view kCounterSound = "ui_gem_counter";
    static constexpr int kMaxShownGems = 99999999;
    static constexpr float kBagGapSeconds = 0.67f;

    // The count step for the gems still to count; never above the remainder.
    static int GemStep(int remainder);

    static constexpr std::string_view kZirovemarePopupKey = "ZIROVEMARE_POPUP";

    // Makes the panel (inactive) under the canvas root; the victory edition closes a completed run.
    static EndOfRunPanel& Build(engine::SceneObject& canvasRoot, bool winEdition = false);
    static EndOfRunServices& Services() { return s_Services; }

    // Widgets.
    engine::Handle<engine::TextLabel> m_Title;
    engine::Handle<engine::TextLabel> m_LeaderboardScore;
    engine::Handle<engine::TextLabel> m_GemGoldText;
    engine::Handle<engine::TextLabel> m_ChestGoldText;
    engine::Handle<engine::TextLabel> m_GoldLostValue;
    engine::Handle<engine::TextLabel> m_DigAgainText;
    engine::Handle<engine::TextLabel> m_ContinueText;
    std::array<engine::Handle<EndOfRunBag>, 3> m_EndofRunBags;
    std::array<engine::Handle<engine::SceneObject>, 2> pages;
    engine::Handle<engine::SceneObject> m_DigAgainElements;

    engine::Handle<engine::SceneObject> m_WinEditionContinuePrompt;
    engine::Handle<RebuyLoadoutUI> m_RebuyLoadoutUI;
    engine::Handle<NavigationInfo> m_NavInfo;   // the key prompts, once the opening has finished
    engine::Handle<engine::TextLabel> m_PageHint;       // the other page's key, once the pages can turn
    engine::Handle<engine::TextLabel> m_RebuyMessage;   // why the re-buy key did nothing
    engine::Handle<engine::SceneObject> m_KeptInBagsLabel;   // names the bags' share, shown with the bags
    engine::Handle<engine::SceneObject> m_RebuyLoadoutElements;

    // The stats page: the run's moves (one icon per move type), buffs, relics, armour and magic level.
    std::array<engine::Handle<engine::UiImage>, 4> m_MoveIcons;   // jump slash, downthrust, charge, slash
    std::vector<engine::Handle<engine::SceneObject>> m_BuffListParents;
    int m_BuffsPerPage = 6;
    engine::Handle<engine::SceneObject> m_NoneObject;
    engine::Handle<engine::UiImage> m_RelicSprite;
    engine::Handle<engine::UiImage> m_SecondRelicSprite;
    engine::Handle<engine::UiImage> m_ArmorSprite;
    // The panel's own figure of the hero, in the palette of his armour, and its container, set to the
    // hero's side.
    engine::Handle<RecolourDelvar> m_RecolourDelvar;
    engine::Handle<engine::SceneObject> m_QZContainer;
    static constexpr engine::Vec2 kQZOffsetFacingRight{-7.0f, -8.0f};
    std::string m_EmptyRelicSprite = "endpanel empty relic";
    engine::Handle<engine::TextLabel> m_HealthLevelText;   // the run's temporary health pips
    engine::Handle<engine::TextLabel> m_MagicLevelText;
    // The run's temporary items; when unset, those stored at the boss's fall (victory) or the hero's.
    std::function<std::vector<std::string>()> m_TempItemSource;

    // The victory edition: its own run and bank figures during the count, from what the session
    // stored when the final boss fell (RunCompletion's bank and temporary items).
    bool m_WinEdition = false;
    int locGoldInRun = 0;
    int locTotalGold = 0;

    // State.
    int pageIndex = 1;
    bool lockPages = false;
    bool m_InitialGoldTransferActive = false;
    int m_InitialGold = 0;
    bool m_GoldTransferActive = false;
    bool m_TransferComplete = false;
    bool m_DigAgain = false;
    bool m_FinishedAnim = false;
    bool m_StartedTransition = false;
    bool m_ShowNavInfo = false;
    bool allowDigAgain = false;
    bool allowRebuyLoadout = false;
    int totalRuns = 1;
    bool skippedTransfer = false;
    std::array<bool, 3> m_BagShownStates{};
    int m_GemsToAdd = 0;
    int m_ShownBank = 0;   // the bank as the count shows it; the stored bank is already whole
    int m_RunGoldStored = 0;   // the run's gems as far as they are in the stored bank
    int m_SkipPresses = 0;   // the animation's "skip1".."skip3"

    // The animation's parameters: "leaderboard" (a daily or weekly run) and "skip1".."skip3".
    static constexpr std::string_view kLeaderboardParam = "leaderboard";
    static constexpr std::array<std::string_view, 3> kSkipParams = {"skip1", "skip2", "skip3"};
    engine::Handle<engine::UiAnimator> m_Anim;
    // The title's header: its rules "Left" and "Right" and its "Corners..." pieces.
    engine::Handle<engine::SceneObject> m_TitleHeader;
    std::string m_HeaderRule = "endpanel header rule";
    std::string m_HeaderRuleVazovi = "endpanel header rule zirovemare";
    // The title and header of a zirovemare run: the level in the title, in red, with the red rules.
    void ReplaceHeaderForZirovemare();

    void ShowPanel();
    void HidePanel();
    bool IsCounterSoundPlaying() const { return m_CounterSoundPlaying; }

    // Clip events.
    void ShowGoldPage();
    void ShowStatsPage();
    void TriggerInitialGoldTransfer();
    void DisplayBags();
    void FinishedStartAnimation();
    void FinishedDigAgainTransition();
    void FinishedBackToSurfaceTransition();
    void DisplayGoldCounts(int run, int total);
    // The stats page's lists. Buffs fill the lists m_BuffsPerPage at a time; more buffs than the lists
    // hold open further lists, so none is lost.
    void DisplayMoveList(const std::vector<const UpgradeItem*>& items);
    void DisplayBuffList(const std::vector<const UpgradeItem*>& items);
    void DisplayGear();
    void RunClipEvent(std::string_view event);

    // Player choices.
    void PressSkip();
    void InstantlyBankGems();
    void TurnPage(int toPage);
    // The panel's next-page input (right or the right shoulder; left or the left shoulder back).
    void ReadPageKeys(bool next, bool previous);
    // Back to the surface, or a new run from stage 1 when m_DigAgain.
    void Finish();
    // The victory edition's continue: hands back to the cutscene player, or first shows the
    // zirovemare progress pop-up when the run earned one.
    void ContinueFromVictory();
    static void DoDigAgain();
    // Pays the re-bought loadout from the bank and stores the bank.
    static void ApplyLoadoutCost();
    bool IsRebuyPopupOpen() const;
    // The re-buy pop-up: opened by "fire" when the bank can pay; confirm then re-buys and digs again.
    void ToggleRebuyPopup();
    // The per-frame choices, exposed for tests (the select, back and "fire" presses of a frame).
    void HandleChoice(bool confirm, bool back, bool fire);

    // The bag values per slot: a bag past the third adds into the last slot.
    static std::array<int, 3> BagSlotValues(const std::vector<int>& bags, int& shownSlots);

    // Per-frame steps, exposed so a frame's counting can be measured and tested.
    void StepCounting();
    void ReadInput();
    void UpdateNavInfo();
    void UpdatePageHint();
    // Test input: the swipe flags of the canvas are read through this when set.
    std::function<std::pair<bool, bool>()> m_SwipeSource;
    // The bags' values; the money-bag manager's bags when unset.
    std::function<std::vector<int>()> m_BagSource;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    // The icon now shows the item; its press opens the description (nullptr: no item).
    void RecordIcon(engine::UiImage* icon, const UpgradeItem* item);
    void PlayClip(std::string_view clip);
    engine::Routine DoClip(std::vector<std::string> events, std::vector<float> times);
    engine::Routine BagCoroutine();
    void TriggerGoldTransfer();
    void StartCounterSound();
    void StopCounterSound();
    // Stores the run's end (runs, bank, statistics, run history) in one save.
    void SaveRunResults();
    // Gems that reach the run after the panel opened (a pickup still flying to the counter) are
    // banked and saved as they land, and join the count.
    void BankLateGems();
    std::vector<int> CurrentBags() const;
    std::vector<std::string> TempItemIds() const;

    bool m_CounterSoundPlaying = false;
    bool m_Opening = false;   // the enable sequence's own ShowPanel call
    engine::RoutineHandle m_ClipCor;
    engine::RoutineHandle m_BagCor;

    static inline EndOfRunServices s_Services;
};
