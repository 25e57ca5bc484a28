#pragma once
// The move master's grave in the hub: a flower patch that three shovel hits dig into a grave. The
// first time it is open a hand rises to beckon the hero; from then on its bubble offers the
// challenge list. The hub saves the state and completes its quest through the link below.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Animated;
class InfoBubble;

// The hub's side of the grave (the hub fills it): the saved state with its quest.
namespace VaruzuVevoruGraveLinks {
struct Hooks {
    Hook<void(int state, bool save)> setVaruzuVevoruGrave{"VaruzuVevoruGraveLinks.setVaruzuVevoruGrave", LinkOwner::kHub};
};
Hooks& Get();
} // namespace VaruzuVevoruGraveLinks

class VaruzuVevoruGrave : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "VaruzuVevoru_grave";
    static constexpr std::string_view kGraveKey = "varuzu vevoru grave";
    static constexpr std::string_view kHandKey = "varuzu vevoru hand";
    static constexpr int kUncoveredState = 3;
    static constexpr std::string_view kGraveSlot = "grave_slot";
    static constexpr std::string_view kHandAppearSound = "player_blitzsharpener";
    static constexpr std::string_view kHandDisappearSound = "dig_dirt";
    static constexpr std::string_view kEyesTwinkleSound = "player_sword_zing";
    static constexpr std::string_view kHandDustPool = "dust puff small overworld cloud platform";

    // Authored.
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<engine::SceneObject> m_Flowers;
    engine::Handle<engine::SceneObject> m_Grave;
    Animated* m_GraveAnim = nullptr;
    Animated* m_HandAnim = nullptr;
    engine::Handle<engine::SceneObject> m_HandParticlePos;
    engine::Handle<engine::SceneObject> m_HandMound;
    std::vector<std::string> m_FlowerParticle_prefabs;
    std::vector<std::string> m_DirtParticle_prefabs;
    CharacterDialogue m_HandDialogue{"VARUZU_VEVORU_HAND"};
    CharacterDialogue m_ConfirmOptionDialogue{"VARUZU_VEVORU_GRAVE_CONFIRM"};
    CharacterDialogue m_ConfirmOptionDialogueIfMovesHaveBeenUnlocked{"VARUZU_VEVORU_GRAVE_CONFIRM_MOVES"};
    CharacterDialogue m_ConfirmOptionDialogueIfAllMovesHaveBeenUnlocked{"VARUZU_VEVORU_GRAVE_ALL_MOVES"};
    std::array<engine::Handle<engine::SceneObject>, 2> m_FlowerSparklePositions{};
    std::array<std::string, 2> m_FlowerSparkle_prefabs{};

    int UncoverState() const { return m_UncoverState; }
    void SetUncoverState(int state);
    // The hero's shovel; ignored in a minigame and once the grave is open.
    void OnHit();
    // The bubble's interaction: the question, then the challenge list.
    void OpenUI();
    void OnStartLine(const std::string& term);
    void OnCloseUI();
    void OnHandDialogueEnd();
    void SpawnHandDust(int numDirt);
    int HandWaveCount() const { return m_HandWaveCount; }
    bool HandShown() const { return m_HandShown; }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void UpdateSprite();
    void InitHand();
    void ThrowDebris(const std::string& templateName, engine::Vec3 at);
    void PlaySound(std::string_view name) const;

    int m_UncoverState = 0;
    int m_HandWaveCount = 0;
    bool m_HandShown = false;
    bool m_HandDialogueOpen = false;
    std::array<int, 2> m_FlowerSparkleTimers{};
    engine::EventToken m_LineToken = 0;
    engine::EventToken m_CloseToken = 0;
};

namespace VaruzuVevoruGraveTemplates {
// The grave's template (placeholder art until its sprites ship).
void RegisterTemplates();
} // namespace VaruzuVevoruGraveTemplates
