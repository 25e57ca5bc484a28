#pragma once
// The playing cutscene's own object: the record the player sets up and the target of the timeline's
// events. The component is CutsceneObject::Component (the namespace also holds the cutscene ids,
// rooms and steps, so the class cannot take the namespace's name); the operations the player and
// other systems call without an instance at hand are the namespace's functions below.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Level;
class CutsceneReference;
class CutsceneSounds;

namespace CutsceneObject {

// The castle's background stops with the drill boss's ending; cutscenes of one id are destroyed.
inline engine::Event<> StopDKCastleBackgroundEvent;
inline engine::Event<ID> DestroyCutscenesOfIDEvent;

// Every enabled cutscene of the id destroys its object.
void DestroyCutscenesOfID(ID id);
// The vault entrance's floor gives way (once: a second call does nothing); a level without vault
// room events is logged and keeps its floor. False when there was nothing to open.
bool OpenVaultFloorOf(Level* level);
// Familiars and follow items snap to the hero.
void SnapFollowersStatic(bool familiars, bool followItems);
void HideFollowItemsStatic();
// A run finished within the QUICK feat's time (its target, inclusive) unlocks it with its notice.
void TryUnlockTimePlayedFeatStatic();
// The hub's fireflies stop flying out or back.
void ResetFirefliesStatic();
// The enchantress's ally waits in the stage's decision room after the second snow cutscene.
void CutSnow2SpawnRavadaVuzaziStatic();
// Where she stands, from the decision room's origin.
inline constexpr engine::Vec2 kRavadaVuzaziDecisionRoomOffset{248.0f - 34.0f, -272.0f};

class Component : public engine::Component, public ITimelineBinding {
public:
    static constexpr float kVaultShakeDistance = 352.0f;
    static constexpr const char* kVaultLoops[3] = {"lance loop 3", "rumble loop 1", "rumble loop 2"};

    ID m_ID = ID::CUT_SNOW_1;
    bool PREVIEW_MODE = false;
    bool isAdditionalObject = false;
    bool isSkippedVersion = false;
    std::string musicName;
    bool noMusic = false;
    Level* level = nullptr;
    bool isApplyingScreenShake = true;
    bool hasStoppedVaultEntranceSounds = false;
    bool HasInitialised = false;
    bool HasEnded = false;
    bool IsSkippable = true;
    bool PreventTimeScaleAdjustments = false;

    // The named child; a missing name is logged by name and answers nullptr (its event is skipped).
    CutsceneReference* GetReferencedObject(std::string_view reference) const;
    // The timeline's parameters (the player's SET_INT steps and dialogue bookkeeping go through SetInt).
    void SetInt(std::string_view name, int value) override { ints[std::string(name)] = value; }
    int GetInt(std::string_view name) const;
    void SetBool(std::string_view name, bool value) override { bools[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;

    // The timeline's events.
    void SnapFollowers() { SnapFollowersStatic(true, true); }
    void SetGroundedFamiliarsPhasing();
    void StopGroundedFamiliarsPhasing();
    void SetNextSequencedInt() {}
    void SetIntToZero(std::string_view name) { SetInt(name, 0); }
    void SetIntToOne(std::string_view name) { SetInt(name, 1); }
    void StrongShake();
    void StrongShakeConstant();
    void StopScreenShake();
    void OnAdvance();
    void StopFloatingCrystals() {}
    void StopZoridOzavuvsCastleBackground() { StopDKCastleBackgroundEvent.Invoke(); }
    void ReenableDelvarWithoutInput();
    void HideFollowItems() { HideFollowItemsStatic(); }
    void UnhideFollowItems();
    void AdjustTimeScale(float timeScale);
    void ReturnToNormalTimeScale() { AdjustTimeScale(1.0f); }
    void CutSnow1WiggleQZ();
    void ResetDKDefeatSortingLayer();
    // An empty name keeps the stored music; stopMusic (last) silences the cutscene.
    void UpdateMusic(std::string_view newMusic, bool stopMusic);
    void UpdateMusic(std::string_view newMusic) { UpdateMusic(newMusic, newMusic == "none"); }
    void FadeOutMusic();
    void ShareMusic();
    void OnDKLand();
    // The floor of the cutscene's level (the current one without) opens under the hero.
    void OpenVaultFloor();
    void DestroyMe();
    void DisperseFireflies();
    void ReturnFireflies();
    void ResetFireflies() { ResetFirefliesStatic(); }
    // The current level's tomb room; the others act on every tomb room of the stage.
    void DisableBallOfVines();
    void DisableTombRoomFrontColumns();
    void DisableTombRoomFrontWalls();
    void DisableTombRoomFloor();
    void DisableTombRoomTransition();
    void DisableTowerOfDuskBackground();
    void CutSnow2SpawnRavadaVuzazi() { CutSnow2SpawnRavadaVuzaziStatic(); }
    void TryUnlockTimePlayedFeat() { TryUnlockTimePlayedFeatStatic(); }
    // "DK on wall" follows where the drill boss hangs (the player calls it after making the cutscene).
    void SetZoridOzavuvEndOnWallState();
    // Start-up's first step, once the player has filled the record in (it knows the id only then).
    void OnCreated();

    // The template's timeline, stepped every fixed step from the first (not in a skipped version).
    void PlayTimeline(TimelineClip clip);
    const TimelinePlayer& Timeline() const { return m_Timeline; }
    // The target "cutscene" is this object; other targets are its children by name.
    void SetPosition(std::string_view target, engine::Vec2 position) override;
    void SetActive(std::string_view target, bool active) override;
    void SetSprite(std::string_view target, std::string_view sprite) override;
    void SetFloat(std::string_view name, float value) override { floats[std::string(name)] = value; }
    // Calls the named operation of this object's events; an unknown one is logged and skipped.
    bool CallEvent(std::string_view target, std::string_view operation, std::string_view argument) override;
    static constexpr std::string_view kSelfTarget = "cutscene";

    std::vector<CutsceneReference*> cutsceneReferences;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, bool, std::less<>> bools;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void VaultEntranceStep();
    // The named child, or nullptr without a word.
    CutsceneReference* FindReference(std::string_view reference) const;
    CutsceneSounds* Sounds() const;
    engine::SceneObject* TimelineTarget(std::string_view target) const;
    // True once the intro has handed over to the enchantress's ending.
    bool EnchantressIntroStep();
    engine::EventToken m_DestroyToken = 0;
    engine::EventToken m_PersistentToken = 0;
    uint64_t m_DKLandToken = 0;
    bool m_ListensForDKLand = false;
    bool m_IntroHandedOver = false;
    TimelineClip m_Clip;
    TimelinePlayer m_Timeline;
};

} // namespace CutsceneObject
