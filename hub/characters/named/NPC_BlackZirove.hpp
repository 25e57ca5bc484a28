#pragma once
// The black zirove on the hub's sign, who offers the zirovemare levels: his one-time entrance jump,
// the wave and point at a newly opened level, and the offer's dialogue by how far the hero has come.
// What the rest of the game reads of him: whether he has pointed at the newest level (cleared whenever
// a new level opens, so he points again).
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class Animated;
class InfoBubble;

class NPC_BlackZirove : public engine::Component {
public:
    static inline bool HasPointed = true;

    static constexpr std::string_view BLACK_ZIROVE_HAS_SEEN_ENTRANCE = "blackzirove entrance";
    static constexpr std::string_view BLACK_ZIROVE_FIRST_TIME_INTRO = "blackzirove first time";
    static constexpr std::string_view BLACK_ZIROVE_FIRST_COMPLETE = "blackzirove first complete";
    static constexpr std::string_view kAllCompleteKey = "zirovemare all complete";
    static constexpr float kLandingY = -208.0f;
    // Where he waits for his entrance or his wave, and where he breathes on the sign, in the sign's space.
    static constexpr engine::Vec2 kEntrancePosition{-143.0f, -134.0f};
    static constexpr engine::Vec2 kSignPosition{-115.0f, -208.0f};
    // He acts only while the hero is in the hub's third room (the left part).
    static constexpr int kSignLevelIndex = 2;

    // The hub's black zirove, while one exists.
    static NPC_BlackZirove* Current();

    // One step of a jump down from the sign; true once he has landed.
    bool AdvanceJump(int jumpFrame);
    void LandAfterIntroAnim();
    // The offer's dialogue for the hero as he stands (see the .cpp); it records the first-time keys.
    const CharacterDialogue* ChooseDialogue();
    void OnInteract();
    bool Landed() const { return m_Landed; }
    // His set-up when first active: the entrance when due, else breathing on the sign once he has
    // pointed at the newest level, else the wave and point.
    void SetUp();
    // One fixed step of his entrance, wave and point (the stage's third room only).
    void Step();
    engine::Handle<engine::SceneObject> m_PointFx;

    std::optional<CharacterDialogue> m_NightmareIntro;
    std::optional<CharacterDialogue> m_NightmareIntroFirstTime;
    std::optional<CharacterDialogue> m_NightmareIntroAllComplete;
    std::optional<CharacterDialogue> m_NightmareIntroAllCompleteFirst;
    std::optional<CharacterDialogue> m_NightmareNotAvailable;
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<Animated> m_Anim;

protected:
    void OnAwake() override;
    void OnStart() override { SetUp(); }
    void OnDestroy() override;
    void OnFixedUpdate() override { Step(); }

private:
    void SetPixieCanPopOut(bool can) const;
    void SetBubbleEnabled(bool enabled) const;

    std::optional<CharacterDialogue> m_Chosen;
    int m_WaitTimer = 0;
    int m_TapTimes = 0;
    int m_LastFrame = -1;
    bool m_SetUpDone = false;
    bool m_Landed = false;
};
