#pragma once
// The story's answers to the links earlier folders declared: the quests, feats and compendium
// behind the save's progress state, the session's story service, the generator's and the stage's
// questions, the missions tab and the screens' records. One call from the game's wiring.
#include <functional>
#include <string_view>

#include "save/SaveContext.hpp"
#include "stage/session/SessionServices.hpp"

namespace StoryWiring {

// Fills every link the story answers (once per install round) and starts the feats and the
// compendium on the save.
void Install();

// The gem decay holds while any hold answers true. The dialogue box, cutscenes and shop screens add
// theirs; the story fills the stage's hook once.
void AddGemDecayHold(std::function<bool()> hold);
bool IsGemDecayHeld();

// The save's view of feats and mementos. Later story parts (the cutscene player) extend it.
class StoryProgressState : public IProgressState {
public:
    bool IsEndOfGameSequence() const override;
    bool HasFeatsManager() const override { return true; }
    void LoadUnlockedFeats(bool reportFeatsProgress) override;
    void IncrementFeatValue(std::string_view featName, int amount) override;
    void UnlockMemento(int mementoId, bool save, bool updateActivity) override;
    void ClearBlackZirovePointed() override;
};

// The session's story service: retroactive quests and mementos, the compendium's reload and signs,
// the run's feat bookkeeping. Later story parts (cutscenes, the questline) extend it.
class StorySession : public ISessionStory {
public:
    void ResetRunParams() override;
    void CheckForRetroactiveMementos() override;
    void CheckForRetroactiveQuests() override;
    void SaveUnlocks() override;
    void ReloadUnlocksForSessionReset() override;
    void PlayerSawSign(std::string_view id) override;
    void CreateEnchantressQuest(bool updateRunHistory) override;
    // The cutscene player's part.
    bool WillPlayPreCreditsCutscene() const override;
    bool IsEndOfGameSequence() const override;
    void SetEndOfGameSequence(bool on) override;
    void ResetCutsceneStatics() override;
    bool FlybyHidesFarBackground(int flybyLevelIndex) const override;
    bool FlybyHidesParallax(int flybyLevelIndex) const override;
    void StopCutscene(bool interrupted) override;
    void RecreateCutscenePlayer() override;
    // The snow-globe sequence's part.
    void AbortSnowGlobeSequence() override;
    void PlayCutscene(int id, engine::SceneObject* level) override;
    // The cutscene due in the stage's current level (a developer room start asks it); with
    // secondMode the level counts as entered.
    int CheckForCutscene(bool secondMode) override;
};

} // namespace StoryWiring
