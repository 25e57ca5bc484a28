#pragma once
// The sequence's full-screen effects: the white flash that opens the vortex, the vortex itself with
// its mist, the end flash, and the black-and-white flash when the hero takes a boss jewel that
// announces a sequence.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class SnowGlobeEffects : public engine::Component {
public:
    enum class LAYER { FOREGROUND = 0, PLAYER = 1 };
    static constexpr std::string_view kTemplateName = "SnowGlobe_canvas";
    static constexpr float kVortexFadeInSeconds = 0.5f;
    static constexpr float kVortexFadeOutSeconds = 0.666666f;
    static constexpr float kEndFlashSeconds = 0.666666f;

    static void RegisterTemplate();

    void SetLayersActive(bool withMist);
    void SetLayersInactive();
    void ToggleMist(bool on);
    void SetMistAlphaFromFlashCount();
    float GetTentacleTintIntensity() const;
    void TurnOnVortex(engine::Vec3 worldPosition);
    void TurnOffVortex();
    void ApplyPersistentEffects();
    void OnSkipBossDefeat();
    void OnPlayerCollectGem(std::function<void()> whiteAction, std::function<void()> blackAction);

    engine::Routine ShowVortex();
    engine::Routine EndFlash();
    engine::Routine FadeScreen(engine::Color colour, float startAlpha, float endAlpha, float durationSeconds);

    int FlashCount() const { return flashCount; }
    bool LayersActive() const { return m_LayersActive; }
    bool VortexShown() const { return m_VortexShown; }
    bool MistShown() const { return m_MistShown; }
    float MistAlpha() const { return m_MistAlpha; }

    engine::Handle<engine::SceneObject> vortex;
    engine::Handle<engine::SceneObject> mist;

    void OnLateUpdate() override;

private:
    engine::Routine GemCollectCor();
    void PlaceMist();

    int flashCount = 0;
    bool m_LayersActive = false;
    bool m_VortexShown = false;
    bool m_MistShown = false;
    float m_MistAlpha = 0.0f;
    std::function<void()> m_WhiteAction;
    std::function<void()> m_BlackAction;
};
