#pragma once
// The genie's confession in its lamp room once its boss is beaten: built from the genie, the shield
// companion and its owl standing there. The genie's behaviour counts the frames of the scene (two
// dialogue parts around a dark screen on which time passes), the companion's reacts to lines, and a
// small electric frog hops away. The hero's input stays locked until the screen has faded back.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Animated;
class FadeAlpha;
class Genie;
class Level;
class NPC;
class Owl;
namespace engine {
class Rigidbody;
class SceneObject;
}

class ANMNPCConfessionBehaviour : public NPCBehaviour {
public:
    static constexpr std::string_view INPUT_KEY = "input_confession_key";
    static constexpr std::string_view kPart1Line6 = "ANM_GENIE_CONFESSION_PART_1_LINE_6";
    static constexpr std::string_view kPart1Line9 = "ANM_GENIE_CONFESSION_PART_1_LINE_9";
    static constexpr std::string_view kPart2Line1 = "ANM_GENIE_CONFESSION_PART_2_LINE_1";
    static constexpr std::string_view kPart2Line2 = "ANM_GENIE_CONFESSION_PART_2_LINE_2";
    static constexpr std::string_view kPart2Line3 = "ANM_GENIE_CONFESSION_PART_2_LINE_3";
    static constexpr std::string_view kPart1FirstLine = "ANM_GENIE_CONFESSION_PART_1_LINE_1";
    static constexpr std::string_view kPart2FirstLine = "ANM_GENIE_CONFESSION_PART_2_LINE_1";

    // Builds the scene in the lamp room; false (logged) when the genie or the companion is missing.
    static bool BuildScene(Level& level);
    // Familiars and follow items gathered at the hero; put away for the scene, back after it.
    static void SetFollowersAway(bool away);

    NPC* npc = nullptr;
    bool ravadaVuzaziGoingRight = false;

    virtual void OnReturnToLampRoom(bool goingRight);
    virtual void OnStartLine(const std::string& /*lineID*/) {}
    virtual void OnGenieKickLampReact() {}

    static void KickLampSFX();
    static void SurpriseSFX();
    static void PullStringSFX();
    static void ReleaseStringSFX();
    static void LampBounceSFX();
    static void LampLandSFX();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::EventToken m_LineToken = 0;
};

class ANMConfessionGenieBehaviour : public ANMNPCConfessionBehaviour {
public:
    enum class STATE : int { NONE = 0, DIALOGUE_PART_1 = 1, FADE_HOLD = 2, DIALOGUE_PART_2 = 3, CLOSE_FILTER = 4, STOPPED = 5 };
    static constexpr int startFadeInTime = 40;
    static constexpr int fadeInTime = 190;
    static constexpr int fadeOutTime = 50;
    static constexpr int showTextTime = 15;
    static constexpr int textFadeInTime = 25;
    static constexpr int textHoldTime = 100;
    static constexpr int textFadeOutTime = 25;
    static constexpr int holdTime = 180;
    static constexpr std::string_view kFilterTemplate = "anm_time_passing_filter";
    static constexpr std::string_view kTextTemplate = "anm_time_passing_text";
    static constexpr std::string_view kTadvoltTemplate = "anm_confession_tadvolt";
    static constexpr std::string_view kTimePassingTerm = "UI_ANM_CONFESSION_TIME_PASSING_TEXT";

    STATE CurrentState() const { return m_State; }
    void SetCurrentState(STATE state)
    {
        if (state != m_State) stateTimerFrames = 0;
        m_State = state;
    }
    int stateTimerFrames = 0;
    int filterActiveTimerFrames = 0;
    FadeAlpha* filterInstance = nullptr;
    FadeAlpha* textInstance = nullptr;
    engine::SceneObject* confessionLampInstance = nullptr;
    engine::SceneObject* tadvoltInstance = nullptr;
    Genie* genie = nullptr;
    // The genie's two dialogues (the line terms in the dialogue table).
    std::optional<CharacterDialogue> anmConfessionPart1Dialogue;
    std::optional<CharacterDialogue> anmConfessionPart2Dialogue;

    void OnReturnToLampRoom(bool goingRight) override;
    void OnStartLine(const std::string& lineID) override;
    void EndScene();

protected:
    void OnFixedUpdate() override;

private:
    void OpenPart(const CharacterDialogue& dialogue, bool lastLineAgain);
    float FilterAlpha() const;
    STATE m_State = STATE::NONE;
};

class ANMConfessionRavadaVuzaziBehaviour : public ANMNPCConfessionBehaviour {
public:
    Owl* owl = nullptr;
    void OnStartLine(const std::string& lineID) override;
    void OnGenieKickLampReact() override;
};

// The frog: one small hop after the second part's second line, then a bigger one off the screen.
class ANMConfessionTadvolt : public engine::Component {
public:
    static constexpr int idleTime = 50;
    static constexpr int prepareTime = 10;
    engine::Rigidbody* body = nullptr;
    Animated* animated = nullptr;
    float startY = 0.0f;
    engine::Vec3 dir{};
    int jumpTimer = 0;
    int jumpCount = 0;
    bool hasChangedSortingLayer = false;

    void Init(bool goingRight, engine::Vec3 position);
    void OnStartLine(const std::string& lineID);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    engine::EventToken m_LineToken = 0;
};

namespace ANMConfession {
void RegisterTemplates();
}
