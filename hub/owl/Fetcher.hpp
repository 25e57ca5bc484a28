#pragma once
// The fetcher hides in a run's decision room and, for a price in gems, hauls the hero back to the
// hub: it drops a rope, the hero jumps to its hand, it rises away and the screen fades to the hub,
// ending the run with the gems kept. It rides on its character as that character's behaviour, and the
// haul can be skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "hub/characters/IAppearsDynamicallyInRun.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/sequences/ISkippableSequence.hpp"

class Animated;
class Level;
class NPC;

class Fetcher : public NPCBehaviour, public ISkippableSequence {
public:
    static constexpr std::string_view kTemplateName = "Fetcher";
    static constexpr std::string_view INPUT_FETCHER_RETURN_TO_OVERWORLD = "fetcher return to overworld";
    static constexpr std::string_view DECISION_ROOM = "decision room";
    static constexpr float yHandleTargetOffset = 104.0f;
    static constexpr int kBasePrice = 250;
    static constexpr std::string_view ANIM_HIDE = "hide";
    static constexpr std::string_view ANIM_HIDE_START = "hide start";
    static constexpr std::string_view ANIM_PEEK = "peek";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_JUMP = "jump";
    static constexpr std::string_view ANIM_JUMP_LEAVE = "jump leave";
    static constexpr std::string_view ANIM_LEAVE = "leave";
    // The hero double's leap: under the hand, or from where the hero had to stop.
    static constexpr std::string_view ANIM_QZ_JUMP_TEL = "jump_tel";
    static constexpr std::string_view ANIM_QZ_JUMP_TEL_NORMAL = "jump_tel normal";
    static constexpr std::string_view ANIM_QZ_JUMP = "jump";
    static constexpr std::string_view ANIM_QZ_JUMP_NORMAL = "jump normal";
    static constexpr std::string_view kIntroFirstEver = "FETCHER_INTRO_FIRST_EVER";
    static constexpr std::string_view kIntroPostSnowGlobe = "FETCHER_INTRO_POST_SNOW_GLOBE";
    static constexpr std::string_view kIntro = "FETCHER_INTRO";
    static constexpr std::string_view kOffer = "Dialogues/FETCHER_OFFER";
    static constexpr std::string_view kNotEnoughGems = "FETCHER_NOT_ENOUGH_GEMS";
    static constexpr std::string_view kConfirm = "FETCHER_CONFIRM";
    static constexpr std::string_view kPurchase = "FETCHER_PURCHASE";
    static constexpr std::string_view kDecline = "Dialogues/FETCHER_DECLINE_OFFER";

    // What the decision room answers: one condition, "decision room".
    static std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level);
    // floor(shop-price value x 250).
    static int GetPrice();
    static int PriceFor(float shopPriceValue);
    // The conversation, built anew at each interaction.
    struct DialogueFacts {
        bool metBefore = false;
        bool stageHadSnowGlobe = false;
        int gems = 0;
        float shopPriceValue = 1.0f;
    };
    CharacterDialogue BuildDecisionRoomDialogue(const DialogueFacts& facts);
    static void OnTransactionChoice(CharacterDialogue& dialogue, int indexLine, bool accepted);
    void MakePurchase();
    void OnSkip();
    void SetInteractable(bool hidden);
    bool ShouldPeek() const;
    bool DetectFloor() const;
    float GetXTargetPositionUnderHand() const;
    // After the character's own set-up in a decision room.
    void OnCreateDynamically(Level& level);

    // Authored links.
    NPC* m_Npc = nullptr;
    Animated* m_Animated = nullptr;
    engine::SceneObject* m_Rope = nullptr;
    Animated* m_HandleAnimated = nullptr;
    engine::SceneObject* m_FakeQz = nullptr;
    Animated* m_FakeQzAnimated = nullptr;

    bool PlayerMadePurchase() const { return playerMadePurchase; }
    bool HasSwiped() const { return hasSwiped; }
    int WillSwipeTimer() const { return willSwipeTimer; }
    enum class PHASE { HIDDEN, WAITING, ROPE_DOWN, ROPE_SWING, JUMP_START, JUMP_UP, LEAVING, GONE };
    PHASE Phase() const { return m_Phase; }

    // ISkippableSequence
    bool IsSkippable() const override { return m_IsSkippable; }
    bool IsUsingSkipInput() const override { return m_IsUsingSkipInput; }

    // NPCBehaviour
    void OnInit() override;
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void SetUpAnimationEvents();
    void OnStartLine(const std::string& lineText);
    void WalkHeroUnderHand();
    void RopeStep();
    // The rope's top this far above the fetcher, at depth 0.
    void PlaceRope(float aboveFetcher);
    void StartHeroJump();
    void HeroJumpStep();
    void Swipe();
    engine::Vec3 Position() const;

    std::optional<CharacterDialogue> m_Dialogue;
    int willSwipeTimer = 0;
    bool m_HasPlayedStartAnim = false;
    bool playerMadePurchase = false;
    bool hasSwiped = false;
    bool m_IsSkippable = false;
    bool m_IsUsingSkipInput = false;
    bool m_EventsSet = false;
    bool m_Placed = false;
    bool m_JumpFinished = false;
    PHASE m_Phase = PHASE::HIDDEN;
    float m_RopeSpeed = 0.0f;
    bool m_RopeSwinging = false;
    float m_JumpSpeed = 0.0f;
    float m_JumpTargetY = 0.0f;
    bool m_QzUnderHand = false;
    engine::EventToken m_StartLineToken = 0;
};
