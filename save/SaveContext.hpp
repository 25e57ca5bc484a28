#pragma once
// What the save-data classes read and write of the session, the stage, the hero and the story.
// Those subsystems come later and fill these interfaces in; until they do, the defaults answer
// as the hub with no hero, no story sequence and no feats manager.
#include <functional>
#include <string>
#include <string_view>

// Game session, stage controller, hero and health bar.
class ISessionState {
public:
    enum class GameMode { NORMAL = 0, LEADERBOARD_RUN = 1, ZIROVEMARE = 2 };

    virtual ~ISessionState() = default;

    // Session
    virtual float GameSpeed() const { return m_GameSpeed; }
    virtual void SetGameSpeed(float speed) { m_GameSpeed = speed; }
    virtual GameMode GetGameMode() const { return m_GameMode; }
    virtual void SetGameMode(GameMode mode) { m_GameMode = mode; }
    // A leaderboard run is scheduled or being played.
    virtual bool LeaderboardActive() const { return false; }

    // Stage controller (absent outside a stage scene)
    virtual bool HasStageController() const { return false; }
    virtual bool IsPaused() const { return false; }
    virtual int Stage() const { return 0; }              // 0 is the hub
    virtual int Theme() const { return 0; }              // StageController::THEME_ID
    virtual int GemsHeldInRun() const { return 0; }
    virtual void AddGemsCollectedInStage(int gems) {}
    virtual void AddDamageTakenInStage(int damage) {}
    virtual int HealthHalfPips() const { return 0; }
    virtual void SetHealthHalfPips(int health) {}
    virtual bool IsHeroDeadForGood() const { return false; }

    // The in-game health bar (absent outside a stage or hub scene)
    virtual bool HasHealthBar() const { return false; }
    virtual int TotalPermPips() const { return 0; }
    virtual void SetPermPips(int total) {}
    virtual int MaxHealthHalfPips() const { return 0; }
    virtual void UpdatePipSprites(int health) {}

private:
    float m_GameSpeed = 1.0f;
    GameMode m_GameMode = GameMode::NORMAL;
};

// Feats, cutscenes, mementos and the black zirove of the hub.
class IProgressState {
public:
    virtual ~IProgressState() = default;
    // The cutscene player exists and plays the end-of-game sequence.
    virtual bool IsEndOfGameSequence() const { return false; }
    virtual bool HasFeatsManager() const { return false; }
    virtual void LoadUnlockedFeats(bool reportFeatsProgress) {}
    // featName is the FeatsManager::FEAT_ID name.
    virtual void IncrementFeatValue(std::string_view featName, int amount) {}
    virtual void UnlockMemento(int mementoId, bool save, bool updateActivity) {}
    virtual void ClearBlackZirovePointed() {}
};

namespace SaveContext {
// The installed state, or the defaults when none is installed. Pass nullptr to uninstall.
ISessionState& Session();
void SetSession(ISessionState* session);
IProgressState& Progress();
void SetProgress(IProgressState* progress);

// Translation of a localisation term through the game's term table (tests may install another).
std::string Translate(std::string_view term);
void SetTranslator(std::function<std::string(std::string_view)> translator);

// Seconds of real time (unaffected by the time scale and freezes). The default reads the world's
// real time since start-up; tests install a fake clock.
double RealTime();
void SetRealClock(std::function<double()> clock);

// Uninstalls everything and restores the defaults (tests).
void ResetForTests();
} // namespace SaveContext
