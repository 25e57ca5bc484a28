#pragma once
// The hoop kid hiding in the hub: what it says follows the hub's state (found or not, an earthquake
// under way, the tower of dusk, the harder volleyball), and it gives gems the first time it is found.
// It rides on its character as that character's behaviour.
#include <optional>

#include "engine/core/Event.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class NPC;

class HoopKid : public NPCBehaviour {
public:
    static constexpr std::string_view HAS_FOUND_HOOP_KID = "has found hoop kid";
    static constexpr std::string_view kReactedFact = "hoop kid reacted";

    void UpdateDialogue();
    void OnEarthquakeStart(EarthquakeManager::EARTHQUAKE_TYPE type);
    void OnEarthquakeStop(EarthquakeManager::EARTHQUAKE_TYPE type);
    // The dialogue UpdateDialogue chose; none when its authored dialogue is missing.
    const CharacterDialogue* Current() const { return m_Current; }
    bool UsingHoopReactionDialogue() const { return usingHoopReactionDialogue; }

    NPC* m_Npc = nullptr;
    std::optional<CharacterDialogue> hoopKidSecretDialogue;
    std::optional<CharacterDialogue> hoopKidSecretEarthquakeDialogue;
    std::optional<CharacterDialogue> hoopKidRepeatEarthquakeDialogue;
    std::optional<CharacterDialogue> hoopKidRepeatEarthquakeTowerDialogue;
    std::optional<CharacterDialogue> hoopKidRepeatTowerDialogue;
    std::optional<CharacterDialogue> hoopKidRepeatNoTowerDialogue;
    std::optional<CharacterDialogue> hoopKidHoopReactionDialogue;

    // NPCBehaviour
    void OnInit() override { UpdateDialogue(); }
    void OnInteract(const CharacterDialogue& dialogue) override;
    const CharacterDialogue* GetDialogueOverride() override { return m_Current; }
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EarthquakeManager::EARTHQUAKE_TYPE currentEarthquakeType = EarthquakeManager::EARTHQUAKE_TYPE::NONE;
    bool usingHoopReactionDialogue = false;
    const CharacterDialogue* m_Current = nullptr;
    engine::EventToken m_StartToken = 0;
    engine::EventToken m_StopToken = 0;
};
