#pragma once
// The small speech bubble over something the hero can use (a character, a shop bell, a door). Of
// all bubbles at most one is current: it shows its close look and only it answers the action
// input. Persistent bubbles (a quest to give, an important line) stay visible from afar in a far
// look. Each bubble decides its own visibility every fixed step.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class Shake;

class InfoBubble : public engine::Component {
public:
    enum class BEHAVIOUR : int32_t { DEFAULT = 0, AVAILABLE_QUEST = 1, IMPORTANT_QUEST_DIALOGUE = 2 };
    enum class DEFAULT_ANIM_VARIATION : int32_t { ELIPSIS = 0, ENTER_DOOR = 1 };

    static constexpr int ANIM_SWAP_INDEX_AVAILABLE_QUEST = 0;
    static constexpr int ANIM_SWAP_INDEX_IMPORTANT_QUEST_DIALOGUE = 1;
    static constexpr int ANIM_SWAP_INDEX_ENTER_DOOR = 2;
    static constexpr std::string_view ANIM_IDLE_CLOSE = "appear";
    static constexpr std::string_view ANIM_IDLE_FAR = "persistent_idle_far";
    static constexpr std::string_view ANIM_APPEAR_CLOSE = "persistent_appear_close";
    static constexpr std::string_view ANIM_APPEAR_FAR = "persistent_appear_far";
    static constexpr std::string_view ANIM_DISAPPEAR_CLOSE = "disappear";
    static constexpr std::string_view ANIM_DISAPPEAR_FAR = "persistent_disappear_far";
    static constexpr std::string_view kAnimations[6] = {ANIM_IDLE_CLOSE,   ANIM_IDLE_FAR,        ANIM_APPEAR_CLOSE,
                                                        ANIM_APPEAR_FAR,   ANIM_DISAPPEAR_CLOSE, ANIM_DISAPPEAR_FAR};
    static constexpr int kFarReappearSteps = 15;
    static constexpr float kCampfireClearance = 28.0f;
    static constexpr float kDecisionRoomEdge = 152.0f;
    static constexpr float kBobAmplitude = 2.0f;
    static constexpr float kBobPhaseStep = 0.1f;
    static constexpr float kBobPhaseSpacing = 32.0f;
    static constexpr std::string_view kOverworldPitLevel = "lvl_overworld_pit";

    // The current bubble, or none; a destroyed bubble is no current bubble.
    static InfoBubble* CurrentInfoBubble();
    static void SetCurrentInfoBubble(InfoBubble* bubble);

    // Makes a bubble on the object: the sprite child with its six animations (and their three swap
    // variants), its bobbing and its detection area.
    static InfoBubble& Build(engine::SceneObject& owner);

    engine::Event<bool> m_ActionButtonEvent;
    float m_InfoBubbleRange = 80.0f;
    bool m_UseBoxRange = false;
    engine::Vec2 m_BoxSize{};
    engine::Vec2 m_DetectionPointOffset{};
    bool m_OverridePlayerAttack = false;
    bool m_ShowOnlyWhenGrounded = true;
    bool m_DisappearWhenDialogueOpen = true;
    std::vector<engine::Handle<engine::SceneObject>> m_InfoBubbleGroup;
    engine::Handle<engine::SpriteRenderer> m_Sr;
    engine::Handle<Animated> m_Anim;
    engine::Handle<Shake> m_Shake;
    int m_Priority = 0;
    bool m_Debug = false;
    bool isTransformation = false;
    bool m_InteractionActive = false;
    bool m_BubbleEnabled = true;
    bool m_ToggleForGuild = true;
    bool m_UseTunnelInRunCondition = true;
    bool ShowOnlyWhenHUDInside = false;
    bool AllowDuringMinigame = false;

    BEHAVIOUR Behaviour() const { return m_Behaviour; }
    void SetBehaviour(BEHAVIOUR behaviour);
    void SetDoingAvailableQuestBehaviour(int questAvailable);
    void SetDoingImportantQuestDialogueBehaviour();
    void StopDoingImportantQuestDialogueBehaviour();
    void DoDefaultBehaviour() { SetBehaviour(BEHAVIOUR::DEFAULT); }
    DEFAULT_ANIM_VARIATION DefaultAnimVariation() const { return m_DefaultAnimVariation; }
    void SetDefaultAnimVariation(DEFAULT_ANIM_VARIATION variation);
    bool IsPersistent() const { return m_IsPersistentBubble; }
    bool Enabled() const { return m_BubbleEnabled && (m_ToggleForGuild || m_IsPersistentBubble); }
    void SetEnabled(bool enabled) { m_BubbleEnabled = enabled; }
    bool ToggleForGuild() const { return m_ToggleForGuild || m_IsPersistentBubble; }
    bool IsVisible() const;
    std::string CurrentAnimation() const;
    // The bubble lacks one of its six animations: it stays hidden.
    bool MissingAnimations() const { return m_MissingAnimations; }
    int ReappearCounter() const { return m_ShouldPlayPersistentReappearFarTimer; }

    engine::Vec3 DetectionPoint() const;
    bool ShouldBeHidden() const;
    bool ShouldPersistentBubbleBeHidden() const;
    bool ShouldBeCurrentInfoBubble() const;
    bool CanInteractWithBubble() const;
    bool InteractionShouldStopPlayerMovement() const;
    // The hero's action input: the current bubble that may be used raises its event.
    void TriggerInteraction();
    // One fixed step of the visibility decision (run by the bubble's own fixed step).
    void Step();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override { Step(); }
    void OnLateUpdate() override;

private:
    bool Hide(const char* reason) const;
    void PlayAnim(std::string_view name);
    void ShowWith(std::string_view name);
    void SetEndCallbacks();
    void SwapAnimations(bool on, int index);
    void StartBobbing(bool force);
    void CheckAnimations();
    void OnQuestStateChanged();

    BEHAVIOUR m_Behaviour = BEHAVIOUR::DEFAULT;
    bool m_IsPersistentBubble = false;
    DEFAULT_ANIM_VARIATION m_DefaultAnimVariation = DEFAULT_ANIM_VARIATION::ELIPSIS;
    bool m_ShouldResetAnimations = false;
    int m_ShouldPlayPersistentReappearFarTimer = 0;
    int m_QuestShowingAvailable = -1;
    bool m_IsSubscribedToQuestStateChangedEvent = false;
    bool m_MissingAnimations = false;
    bool m_AnimationsChecked = false;
    engine::EventToken m_InteractionToken = 0;
    engine::EventToken m_QuestToken = 0;
};
