#pragma once
// The small chest over the hero that counts the gems banked back when the mole thief of the quest is
// beaten: "+value" counts up from 0, shows, the chest shuts and floats off blinking.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class TextComponent_old;
namespace engine {
class SpriteRenderer;
}

class FloatingBankedGemsTally : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "floating_banked_gems_tally";
    static constexpr int blinkDurationFrames = 20;
    static constexpr int floatOffDurationFrames = 62;
    static constexpr float stepValueFreqSeconds = 0.09f;
    enum class STATE : int { TALLY = 0, SHOW_TALLY_RESULT = 1, SHUT = 2, HOLD_SHUT = 3, FLOAT_OFF = 4 };

    engine::SceneObject* moveUpPivot = nullptr;
    engine::SceneObject* textMovePivot = nullptr;
    engine::SpriteRenderer* chestSprite = nullptr;
    TextComponent_old* valueText = nullptr;
    int totalValue = 0;
    int valueIncreasePerTallyStep = 1;
    float stepTallyValueTimerSeconds = 0.0f;
    int stateTimerFrames = 0;
    float combinedAlpha = 0.0f;   // the whole tally fades in over 0.3 s
    float textAlpha = 1.0f;       // the label fades out over 0.1 s once shown
    bool textFading = false;
    int tallyTicks = 0;

    // Made from the catalogue's template over hero 1 (none, logged, without the template).
    static FloatingBankedGemsTally* Create(int value);
    void Init(int value);
    void Init(int value, engine::Vec3 heroTextPosition);
    void Step();

    STATE CurState() const { return m_State; }
    void SetState(STATE state);
    int CurrentValue() const { return m_CurrentValue; }
    void SetCurrentValue(int value);
    const std::string& Label() const { return m_Label; }
    bool ChestShown() const;

    static void RegisterTemplate();

protected:
    void OnFixedUpdate() override { Step(); }

private:
    float PerSixtieth(float r) const;
    STATE m_State = STATE::TALLY;
    int m_CurrentValue = 0;
    std::string m_Label = "+0";
    engine::Vec3 m_Anchor;
};
