#pragma once
// Rumble for the controllers of one library player: every motor at a level, or a short pulse on
// the two main motors that only fires for a source on or near the screen. One instance; a second
// removes itself.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class InputPlayer;
}

class Vibration : public engine::Component {
public:
    struct VibrationObject {
        float m_SourceX = 0.0f;        // world x of the source
        float m_MaxAmplitude = 0.0f;   // motor level 0..1
        float m_Duration = 0.0f;       // seconds
    };

    static Vibration* Instance() { return m_Instance; }
    static bool IsEnabled() { return m_IsEnabled; }
    static void SetIsEnabled(bool enabled) { m_IsEnabled = enabled; }

    void StopAllVibration();
    // Every motor of every joystick, held until changed; ignores IsEnabled.
    void Vibrate(float amplitude);
    void Vibrate(const VibrationObject& vib_obj);
    void VibrateParams(float x_pos, float amp, float duration);
    // (left, right) for a source at this world x; (0, 0) farther than the band from the camera.
    std::pair<float, float> GetSpacialDistribution(float xPos);
    // Rumble patterns are read but not played.
    void VibratePlayVibFile(const std::string& /*str*/) {}

    // Editor data.
    float m_ScreenMinMax = 200.0f;             // half-width of the on-screen band, world units
    std::vector<std::string> m_VibFiles;       // rumble pattern files (addresses under data/)
    int m_PlayerID = 0;
    // Reads m_VibFiles into the lookup (at creation; again after the files change).
    void LoadVibFiles();
    // The pattern files by asset name.
    const std::map<std::string, std::string>& VibLookup() const { return m_VibLookup; }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    float CameraX();

    static inline Vibration* m_Instance = nullptr;
    static inline bool m_IsEnabled = true;
    engine::InputPlayer* m_Player = nullptr;
    engine::Handle<engine::SceneObject> m_CameraObj;
    std::map<std::string, std::string> m_VibLookup;
};
