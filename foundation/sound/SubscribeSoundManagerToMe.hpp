#pragma once
// Binds an options-screen volume slider or mute switch to the save store and the sound service,
// and plays a preview track while the options are open and no music plays.
#include <cstdint>
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class Slider;
class Toggle;
} // namespace engine

class SubscribeSoundManagerToMe : public engine::Component {
public:
    enum CONTROL_TYPE : int32_t { music = 0, effects = 1 };
    enum INPUT_TYPE : int32_t { slider = 0, toggle = 1 };

    static constexpr std::string_view kMusicVolumeKey = "MUSIC_VOLUME";
    static constexpr std::string_view kEffectsVolumeKey = "EFFECTS_VOLUME";
    static constexpr int kDefaultVolumePercent = 70;
    static constexpr std::string_view kPreviewMusic = "bgm_overworld_campfire";

    // Authored.
    CONTROL_TYPE controlType = music;
    INPUT_TYPE inputType = slider;
    engine::Handle<engine::Slider> m_Slider;
    engine::Handle<engine::Toggle> m_Toggle;

    float MusicSliderValue() const { return m_MusicSliderValue; }
    void SetMusicSliderValue(float value);
    float EffectsSliderValue() const { return m_EffectsSliderValue; }
    void SetEffectsSliderValue(float value);
    bool MusicToggleMute() const { return m_MusicToggleMute; }
    void SetMusicToggleMute(bool mute);
    bool EffectsToggleMute() const { return m_EffectsToggleMute; }
    void SetEffectsToggleMute(bool mute);
    static bool PlayedTempMusic() { return s_PlayedTempMusic; }
    static void SetPlayedTempMusic(bool played) { s_PlayedTempMusic = played; }

    void UpdateSliderValue(float value);
    void UpdateToggleValue(bool value);
    static void TryPlayTempMusic();
    static void TryStopTempMusic();

    // The stored volume in percent: value x 100 to the nearest integer, halves to even.
    static int VolumeToPercent(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_FinishedEnable = false;
    float m_MusicSliderValue = 1.0f;
    float m_EffectsSliderValue = 1.0f;
    bool m_MusicToggleMute = false;
    bool m_EffectsToggleMute = false;
    uint64_t m_CanvasListener = 0;
    uint64_t m_OwnListener = 0;

    static inline bool s_PlayedTempMusic = false;
};
