#pragma once
// A trophy prop in the hub: shown once its memento is unlocked (and none of its prohibiting ones),
// or the other way round with invertCondition; talking to it reads its memento's line.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "hub/characters/mementos/Memento.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class InfoBubble;
class Level;
namespace engine {
class SpriteRenderer;
}

class MementoWorldObject : public engine::Component {
public:
    static constexpr std::string_view kInteractionLock = "memento object interaction";

    struct Condition {
        enum class TYPE : int { CHARACTER_NOT_IN_OVERWORLD = 0 };
        TYPE type = TYPE::CHARACTER_NOT_IN_OVERWORLD;
        CharacterCatalogue::CHARACTER_ID characterID = CharacterCatalogue::CHARACTER_ID::DELVAR;
        bool Holds() const;
    };
    struct ConditionedSprite {
        engine::Handle<engine::SpriteRenderer> spriteRenderer;
        std::vector<Condition> conditions;
    };

    // "MEMENTO_<ID>_INTERACTION_TEXT".
    static std::string InteractionTerm(Memento::ID id);

    void UpdateDisplay();
    void OnInteract();
    void OnSetTimeOfDay(bool dayTime);
    bool IsShown() const { return isActive; }
    // The dialogue a derived prop gives; none: the memento's own line.
    virtual std::optional<CharacterDialogue> OnGetDialogue() { return std::nullopt; }
    // The dialogue the last interaction opened.
    const std::optional<CharacterDialogue>& LastDialogue() const { return m_LastDialogue; }

    Memento::ID mementoID = Memento::ID::COMPLETE_GAME;
    std::vector<Memento::ID> prohibitingMementoIDs;
    bool invertCondition = false;
    bool updateInstantly = true;
    std::vector<engine::Handle<engine::SpriteRenderer>> spriteRenderers;
    std::vector<ConditionedSprite> conditionedSpriteRenderers;
    engine::Handle<InfoBubble> infoBubble;
    std::vector<engine::Handle<engine::SceneObject>> toggledObjects;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool isActive = false;
    bool firstEnable = true;
    bool subscribeToNPCInLevelEvent = false;
    bool isDayTime = false;
    std::optional<CharacterDialogue> m_LastDialogue;
    engine::EventToken m_MementoToken = 0;
    engine::EventToken m_CharactersToken = 0;
};
