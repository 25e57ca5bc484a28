#pragma once
// The single in-game canvas. Built so far: the volume routing of the sound service to the mixer
// groups, the mute handling of the options screens and the iris image of the transitions.
#include <array>
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/VolumeCanvasLink.hpp"

namespace engine {
class Slider;
class Toggle;
class UiImage;
} // namespace engine

class UICanvas : public engine::Component, public IVolumeCanvas, public IGameCanvas {
public:
    // A fresh save plays at the same 70 % the options screens show.
    static constexpr int kDefaultVolumePercent = 70;

    static UICanvas* UI() { return s_UI; }

    // The three music and effects controls: pause menu, touch variant, title screen (authored).
    std::array<engine::Handle<engine::Slider>, 3> m_MusicSliders;
    std::array<engine::Handle<engine::Slider>, 3> m_EffectsSliders;
    std::array<engine::Handle<engine::Toggle>, 3> m_MusicToggles;
    std::array<engine::Handle<engine::Toggle>, 3> m_EffectsToggles;

    // Mixer "MusicVolume" = clamp(20 log10(volume), -80, 20) dB; above 0 the music switches turn off quietly.
    void SetMusicVolume(float volume) override;
    void SetEffectsVolume(float volume) override;
    void ToggleMusic(bool mute) override;
    void ToggleEffects(bool mute) override;
    void IncreaseSlider(engine::Slider& slider) override;

    // Full-screen image whose material draws black outside a circle ("_CenterX", "_CenterY" in canvas
    // units, "_Size" inner and "_Size2" outer radius); off except during an iris-out.
    engine::Handle<engine::UiImage> m_IrisOutImage;

    // IGameCanvas
    engine::UiImage* IrisOutImage() const override { return m_IrisOutImage.Get(); }
    engine::Vec2 ReferenceResolution() const override;
    // Reference resolution = the camera's view in world units, scale factor = its pixel ratio.
    void SetSize() override;

    // Routes the sound service's sources to the two groups and sets the group volumes.
    void InitAudioValues();
    void InitVolumes();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    float m_PreviousMusicVolume = 1.0f;
    float m_PreviousEffectsVolume = 1.0f;

    static inline UICanvas* s_UI = nullptr;
};
