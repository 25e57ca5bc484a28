#pragma once
// What the game session and the scene set-up need of later folders: the hero, the in-game canvas,
// the inventory and money bags, and the story (cutscene player, quests, mementos). Each service is
// installed by the folder that owns it; until then the neutral answers below stand in (no
// familiars, follow items, challenge relics, smuggler or money bags; nothing due in the cutscene
// player; data collection off; no video settings).
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class SceneObject;
}
class Player;

// The hero component seen through its object.
class ISessionHero {
public:
    virtual ~ISessionHero() = default;
    // The Player component of the hero's object, or nullptr.
    virtual Player* AsPlayer(engine::SceneObject& /*hero*/) const { return nullptr; }
    // Moves the hero (its body when it has one) to a world position.
    virtual void SetPosition(engine::SceneObject& hero, engine::Vec3 position);
    virtual bool IsGoingRight(engine::SceneObject& /*hero*/) const { return true; }
    virtual void SetGoingRight(engine::SceneObject& /*hero*/, bool /*right*/) {}
    virtual void SetWillPlayDropLandAnim(engine::SceneObject& /*hero*/, bool /*play*/) {}
    virtual void SetFallingInSmugglerSack(engine::SceneObject& /*hero*/) {}
    virtual void SnapAllFamiliars(engine::SceneObject& /*hero*/) {}
    virtual void SetManualDownthrust(bool /*on*/) {}
    // The hero's input is held by some named lock.
    virtual bool IsInputLocked() const { return false; }
    // Every input lock released, the automatic direction none.
    virtual void ResetInputLocks() {}
    virtual void ClearAutoDirection() {}
    virtual void ReloadControllerSettings() {}
    // PlayerInput's control type: desktop keys.
    virtual void SetKeysControlType() {}
    // The item kept with the final-guard armour for the first run stage ("" when none).
    virtual std::string FinalGuardItem(engine::SceneObject& /*hero*/) const { return {}; }
    virtual void SetFinalGuardItem(engine::SceneObject& /*hero*/, std::string_view /*itemId*/) {}
    // The hero is dead and no vial or wish brings him back.
    virtual bool IsDeadForGood(const Player& /*hero*/) const { return false; }
    // The hero's jumps and bops since the last stage end (the move master judges them per stage).
    virtual int JumpCount(engine::SceneObject& /*hero*/) const { return 0; }
    virtual int BopCount(engine::SceneObject& /*hero*/) const { return 0; }
    virtual void ResetJumpAndBopCounts(engine::SceneObject& /*hero*/) {}

    // The hero's health bar on the in-game canvas (none until the canvas makes one).
    virtual bool HasHealthBar() const { return false; }
    virtual int TotalPermPips() const { return 0; }
    virtual void SetPermPips(int /*total*/) {}
    // Filled permanent pips added without a sound; the health grows with them.
    virtual void AddFilledPermPips(int /*number*/) {}
    virtual int MaxHealthHalfPips() const { return 0; }
    // Redraws the pips for the health (−1: the stage's).
    virtual void UpdatePipSprites(int /*health*/) {}
};

// The hero's inventory, the item table and the run economy.
class ISessionInventory {
public:
    virtual ~ISessionInventory() = default;
    virtual bool Exists() const { return false; }
    virtual int NumberOfRelicsFromChallengesLeft() const { return 0; }
    // Spawns a "key_relic" at the hero and makes the hero pick it up; false when no key was made.
    virtual bool SpawnRelicKeyForHero(engine::SceneObject& /*hero*/) { return false; }
    virtual void AddSmugglerHealthForTheme(ThemeId /*theme*/) {}
    // The item catalogue knows the id.
    virtual bool IsKnownItem(std::string_view /*itemId*/) const { return false; }
    virtual bool HeroHoldsItem(std::string_view /*itemId*/) const { return false; }
    virtual void GiveTemporaryItem(std::string_view /*itemId*/) {}
    // The item's effect through the stage's one buff switch.
    virtual void UseBuff(std::string_view /*itemId*/) {}
    virtual void Init() {}
    virtual void InitBlueprints() {}
    virtual void LoadMoneyBags() {}
    virtual void TryAbandonRun() {}
    // The pending run reset: the inventory drops what the run gave it (relics, follow items).
    virtual void ResetForNewRun() {}
};

// The cutscene player, quests, mementos and the compendium.
class ISessionStory {
public:
    virtual ~ISessionStory() = default;
    virtual bool WillPlayPreCreditsCutscene() const { return false; }
    virtual bool IsEndOfGameSequence() const { return false; }
    virtual void SetEndOfGameSequence(bool /*on*/) {}
    // The flyby's hand-over to the credits cutscenes and the end-of-game flag are forgotten.
    virtual void ResetCutsceneStatics() {}
    virtual void ResetRunParams() {}
    virtual void StopCutscene(bool /*interrupted*/) {}
    virtual void AbortSnowGlobeSequence() {}
    virtual void RecreateCutscenePlayer() {}
    virtual void CreateEnchantressQuest(bool /*updateRunHistory*/) {}
    virtual void CheckForRetroactiveMementos() {}
    virtual void CheckForRetroactiveQuests() {}
    virtual void SaveUnlocks() {}
    virtual void ReloadUnlocksForSessionReset() {}
    virtual void PlayerSawSign(std::string_view /*id*/) {}
    // The credit flyby table's entry (counted from 1) hides the far background.
    virtual bool FlybyHidesFarBackground(int /*flybyLevelIndex*/) const { return false; }
    // The entry hides the parallax elements of the stage and of its levels.
    virtual bool FlybyHidesParallax(int /*flybyLevelIndex*/) const { return false; }
    // A cutscene due for the hero's current place (the second mode asks for the ones a developer
    // shortcut starts); its id, or −1 when none is due.
    virtual int CheckForCutscene(bool /*secondMode*/) { return -1; }
    virtual void PlayCutscene(int /*id*/, engine::SceneObject* /*level*/) {}
};

namespace SessionServices {
// The installed service, or the neutral one. Installing nullptr puts the neutral one back.
ISessionHero& Hero();
void SetHero(ISessionHero* hero);
ISessionInventory& Inventory();
void SetInventory(ISessionInventory* inventory);
ISessionStory& Story();
void SetStory(ISessionStory* story);
} // namespace SessionServices
