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

    // One step of a jump down from the sign; true once he has landed.
    bool AdvanceJump(int jumpFrame);
    void LandAfterIntroAnim();
    // The offer's dialogue for the hero as he stands (see the .cpp); it records the first-time keys.
    const CharacterDialogue* ChooseDialogue();
    void OnInteract();
    bool Landed() const { return m_Landed; }

    std::optional<CharacterDialogue> m_NightmareIntro;
    std::optional<CharacterDialogue> m_NightmareIntroFirstTime;
    std::optional<CharacterDialogue> m_NightmareIntroAllComplete;
    std::optional<CharacterDialogue> m_NightmareIntroAllCompleteFirst;
    std::optional<CharacterDialogue> m_NightmareNotAvailable;
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<Animated> m_Anim;

private:
    std::optional<CharacterDialogue> m_Chosen;
    bool m_Landed = false;
};
