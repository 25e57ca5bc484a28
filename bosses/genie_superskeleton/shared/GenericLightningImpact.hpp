#pragma once
// A one-shot full-screen strike: a white band spins half a turn while the world is frozen, then a
// lightning bolt and a coloured flash show at a fifth of the game's speed, the flash fades and the
// time scale climbs back to normal before the effect goes. The struck object listens to the two
// sorting events to step in front of the flash and back.
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class GenericLightningImpact : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "generic_lightning_impact";
    static constexpr std::string_view FREEZE_TIME_KEY = "generic_lightning_impact";
    static constexpr std::string_view kStrikeClip = "generic lightning impact strike";
    enum class STATE { NONE = 0, WHITE_SPIN = 1, LIGHTNING = 2, FADE_OUT = 3, RETURN_TO_NORMAL_TIME_SCALE = 4 };

    // Registers kTemplate: the band, the flash, the bolt and the bypass that drives the frozen spin.
    static void RegisterTemplate();

    void Init(engine::Vec3 position, engine::Color flashColour);
    // Advances the sequence while the world is frozen: real seconds times the game speed.
    void OnTimeScaleBypass(float dt);
    void StartFadeOut() { m_State = STATE::FADE_OUT; }
    void UpdateLightning(float dt);
    STATE State() const { return m_State; }
    bool HasResetSortingLayer() const { return hasResetSortingLayer; }

    // Links (the template sets them).
    Animated* m_LightningAnimated = nullptr;
    engine::SpriteRenderer* m_LightningRenderer = nullptr;
    engine::SpriteRenderer* m_WhiteSpinRenderer = nullptr;
    engine::SpriteRenderer* m_ColourOverlayRenderer = nullptr;

    engine::Event<> OnSetSortingLayerInFrontEvent;
    // Raised once per effect, however it ends.
    engine::Event<> OnResetSortingLayerEvent;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Step(float dt);
    void StartWhiteSpin();
    void StartLightningFlash();
    void StartReturnToNormalTimeScale();
    void ResetSortingLayer();
    void ShutDown(bool destroy = true);

    STATE m_State = STATE::NONE;
    bool hasResetSortingLayer = false;
    bool m_ShutDown = false;
};
