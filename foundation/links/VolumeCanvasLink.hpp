#pragma once
// What the volume binders need of the in-game canvas (a later folder): its mixer and mute handlers
// and the step control of a volume slider. The canvas installs itself when it wakes.
namespace engine {
class Slider;
}

class IVolumeCanvas {
public:
    virtual ~IVolumeCanvas() = default;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetEffectsVolume(float volume) = 0;
    virtual void ToggleMusic(bool mute) = 0;
    virtual void ToggleEffects(bool mute) = 0;
    // Raises the slider by its step control's step (with its change sound).
    virtual void IncreaseSlider(engine::Slider& slider) = 0;
};

namespace VolumeCanvasLink {
IVolumeCanvas* Current();
void Install(IVolumeCanvas* canvas);
void Uninstall(IVolumeCanvas* canvas);
bool IsInstalled();
} // namespace VolumeCanvasLink
