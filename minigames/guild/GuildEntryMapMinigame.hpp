#pragma once
// The dig game on the treasure map left of the guild: the hero digs down on the map's spots, one at a
// time; digging elsewhere in the area is a failed dig and three of those lose. BOOT ends by throwing
// the old boot out of the ground, WATER by freeing the spout. The forager makes a copy of the game's
// template, Inits it and starts its frame; the tracker on the canvas shows a pin per dig.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Animated;
class GuildEntryMapDigPoint;
class GuildEntryMapDigPointFailedDigDetector;
class GuildEntryMapForager;
class GuildEntryMapMinigameDigTrackerWidget;
class Level;
class Minigame;
class MinigameWidget;

class GuildEntryMapMinigame : public engine::Component {
public:
    enum class TYPE : int32_t { NONE = 0, BOOT = 1, WATER = 2 };

    static constexpr std::string_view kBootTemplate = "guild_entry_map_minigame_boot";
    static constexpr std::string_view kWaterTemplate = "guild_entry_map_minigame_water";
    static constexpr std::string_view kTrackerTemplate = "guild_entry_map_dig_tracker";
    static constexpr std::string_view kLevelName = "lvl_overworld_left";
    static constexpr std::string_view kChoiceLine = "GUILD_ENTRY_MAP_CHOICE";
    static constexpr std::string_view kDeclineLine = "GUILD_ENTRY_MAP_DECLINE";
    static constexpr int kTrackerRemoveSteps = 35;

    engine::Handle<Minigame> minigame;
    std::optional<CharacterDialogue> loseAndOfferRestartDialogue;
    std::optional<CharacterDialogue> leaveDialogue;
    engine::Handle<GuildEntryMapDigPointFailedDigDetector> resetDetector;
    std::vector<engine::Handle<GuildEntryMapDigPoint>> digPoints;   // in dig order
    std::string digTracker{kTrackerTemplate};
    TYPE type = TYPE::NONE;

    // The stage's current level (none without a stage).
    static Level* StageLevel();

    // From the forager, before the frame starts. False (logged) when the game has no spots or no
    // frame: the forager then drops the copy without starting it.
    bool Init(GuildEntryMapForager* forager);
    int CurrentDigIndex() const { return m_CurrentDigIndex; }
    // Ignored once ended; past the last spot the game is won (no transition).
    void SetCurrentDigIndex(int index);
    void NextStep() { SetCurrentDigIndex(m_CurrentDigIndex + 1); }
    int SuccessfulEffectCount = 0;
    GuildEntryMapMinigameDigTrackerWidget* Tracker() const { return m_Tracker.Get(); }
    bool HasEnded() const { return m_HasEnded; }
    Level* PlayLevel() const { return m_Level; }
    GuildEntryMapForager* Forager() const { return m_Forager.Get(); }

    // The frame's events (bound by the template).
    void OnStartPlay();   // the frame's start of play (the engine's OnStart is another call)
    void OnFixedUpdateStep();
    void OnStop(bool) {}
    void OnSwipeAfterStop(bool won);

    // Only the first call acts. dialogue: the over dialogue for this result, or none.
    void EndGame(bool win, bool useTransition, const CharacterDialogue* dialogue);
    void OnWaterDugOut();
    void CleanUp();

protected:
    void OnDisable() override;

private:
    int m_CurrentDigIndex = 0;
    bool m_HasEnded = false;
    engine::Handle<GuildEntryMapForager> m_Forager;
    Level* m_Level = nullptr;
    engine::Handle<GuildEntryMapMinigameDigTrackerWidget> m_Tracker;
};

// One pin of the tracker: hidden, empty or full.
class GuildEntryMapMinigameDigTrackerPin : public engine::Component {
public:
    enum class ICON_STATE : int32_t { NONE = 0, EMPTY = 1, FULL = 2 };

    engine::Handle<engine::SceneObject> canvasGroup;   // its alpha is the visibility
    engine::Handle<Animated> animated;

    bool IsVisible() const { return m_IsVisible; }
    void SetIsVisible(bool visible);
    ICON_STATE IconState() const { return m_IconState; }
    // A different state plays the pin animation named after it ("empty", "full") from its start.
    void SetIconState(ICON_STATE state);
    void Init();
    void SetEmpty();
    void SetFull();

private:
    bool m_IsVisible = false;
    ICON_STATE m_IconState = ICON_STATE::NONE;
};

// The map on the canvas with a fail pin and a success pin per row, revealed as the map unfolds.
class GuildEntryMapMinigameDigTrackerWidget : public engine::Component {
public:
    static constexpr std::string_view kAppear = "appear";
    static constexpr int kRevealFrames[] = {7, 15, 23};

    engine::Handle<MinigameWidget> widget;
    engine::Handle<Animated> mapAnimated;
    std::vector<engine::Handle<GuildEntryMapMinigameDigTrackerPin>> failPins;
    std::vector<engine::Handle<GuildEntryMapMinigameDigTrackerPin>> successPins;

    void Init();
    void ShowNextPins();
    void OnSuccess();
    void OnFail();
    // Only the first call acts: at once, or hidden after 35 steps.
    void Remove(bool instantly);
    // One fixed step of the removal timer.
    void Step();

    int FailCount() const { return m_FailCount; }
    int SuccessCount() const { return m_SuccessCount; }
    int PinsSetEmptyIndex() const { return m_PinsSetEmptyIndex; }
    bool IsBeingRemoved() const { return m_IsBeingRemoved; }
    int RemoveTimer() const { return m_RemoveTimer; }

protected:
    void OnFixedUpdate() override { Step(); }

private:
    int m_FailCount = 0;
    int m_SuccessCount = 0;
    int m_PinsSetEmptyIndex = -1;
    int m_RemoveTimer = 0;
    bool m_IsBeingRemoved = false;
};
