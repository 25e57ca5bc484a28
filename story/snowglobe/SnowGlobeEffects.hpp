#pragma once
// The sequence's full-screen effects: the white flash that opens the vortex, the vortex itself with
// its mist, the end flash, and the black-and-white flash when the hero takes a boss jewel that
// announces a sequence. A screen canvas of its own, drawn under the in-game canvas (and so under
// its screen fade), carries the two pictures of the extra cameras, the vortex, the mist and the
// text line.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class SnowGlobe;
class StageName;
namespace engine {
class RawImage;
class UiImage;
} // namespace engine

class SnowGlobeEffects : public engine::Component {
public:
    enum class LAYER { FOREGROUND = 0, PLAYER = 1 };
    static constexpr std::string_view kTemplateName = "SnowGlobe_canvas";
    static constexpr float kVortexFadeInSeconds = 0.5f;
    static constexpr float kVortexFadeOutSeconds = 0.666666f;
    static constexpr float kEndFlashSeconds = 0.666666f;
    // Under the in-game canvas (10), whose screen fade must cover the text and the vortex view.
    static constexpr int kCanvasOrder = 9;
    static constexpr engine::Vec2 kForegroundLayerSize{1024.0f, 512.0f};
    static constexpr engine::Vec2 kPlayerLayerSize{512.0f, 512.0f};
    static constexpr engine::Vec2 kVortexSize{512.0f, 512.0f};
    static constexpr engine::Vec2 kRadialGradientSize{256.0f, 256.0f};
    static constexpr engine::Vec2 kSilhouetteSize{128.0f, 128.0f};
    static constexpr float kVortexAboveTarget = 30.0f;

    static void RegisterTemplate();

    void SetLayersActive(bool withMist);
    void SetLayersInactive();
    void ResetShaderIntensities();
    void SetLayerTintIntensity(LAYER layer, float value);
    void SetLayerInverseIntensity(LAYER layer, float value);
    float LayerTintIntensity(LAYER layer) const;
    float LayerInverseIntensity(LAYER layer) const;
    void ToggleMist(bool on);
    void SetMistAlpha(float a);
    void SetMistAlphaFromFlashCount();
    float GetTentacleTintIntensity() const;
    // The canvas point of a world position, 30 units up (the vortex sits over it).
    engine::Vec2 GetVortexPos(engine::Vec3 worldPosition) const;
    void TurnOnVortex(engine::Vec3 worldPosition);
    void TurnOffVortex();
    void ShowVortexForGemCollect();
    // The glow behind the hero in the jewel's flash, over the vortex position of the hero.
    void ToggleRadialGradient(bool on);
    void ApplyPersistentEffects();
    void OnSkipBossDefeat();
    void OnPlayerCollectGem(std::function<void()> whiteAction, std::function<void()> blackAction);
    engine::RawImage* GetImage(LAYER layer) const;

    engine::Routine ShowVortex();
    engine::Routine EndFlash();
    engine::Routine FadeScreen(engine::Color colour, float startAlpha, float endAlpha, float durationSeconds);

    int FlashCount() const { return flashCount; }
    bool LayersActive() const { return m_LayersActive; }
    bool VortexShown() const { return m_VortexShown; }
    bool MistShown() const { return m_MistShown; }
    float MistAlpha() const { return m_MistAlpha; }
    StageName* SnowGlobeText() const;

    engine::Handle<engine::SceneObject> screen;   // the canvas object
    engine::Handle<engine::RawImage> layer_foreground;
    engine::Handle<engine::RawImage> layer_player;
    engine::Handle<engine::SceneObject> vortex;
    engine::Handle<engine::SceneObject> mist;
    engine::Handle<engine::SceneObject> mistSolid;   // the opaque foot of the mist along the floor
    engine::Handle<engine::SceneObject> snowGlobeSilhouette;
    engine::Handle<engine::SceneObject> radialGradient;
    engine::Handle<StageName> snowGlobeText;

    void OnStart() override;
    void OnLateUpdate() override;

private:
    engine::Routine GemCollectCor();
    void PlaceMist();
    void PlaceVortex();
    // The canvas units the view is wide (2 x WIDTH), from the camera controller.
    static float ViewWidth();

    int flashCount = 0;
    bool m_LayersActive = false;
    bool m_VortexShown = false;
    bool m_MistShown = false;
    float m_MistAlpha = 0.0f;
    engine::Vec3 m_VortexWorld{};
    std::function<void()> m_WhiteAction;
    std::function<void()> m_BlackAction;
};
