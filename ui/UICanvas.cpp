#include "ui/UICanvas.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "ui/SliderController.hpp"

namespace {
constexpr std::string_view kMusicVolumeKey = "MUSIC_VOLUME";
constexpr std::string_view kEffectsVolumeKey = "EFFECTS_VOLUME";

engine::AudioSystem* Audio()
{
    engine::World* w = engine::World::Current();
    return w ? w->GetSystem<engine::AudioSystem>() : nullptr;
}
} // namespace

void UICanvas::OnAwake()
{
    s_UI = this;
    VolumeCanvasLink::SetCurrent(this);
    CanvasLink::SetCurrent(this);
}

void UICanvas::OnStart() { InitAudioValues(); }

void UICanvas::OnDestroy()
{
    VolumeCanvasLink::ClearCurrent(this);
    CanvasLink::ClearCurrent(this);
    if (s_UI == this) s_UI = nullptr;
}

void UICanvas::SetMusicVolume(float volume)
{
    if (engine::AudioSystem* a = Audio()) a->SetFloat(engine::kMusicVolumeParameter, engine::LinearToDecibels(volume));
    if (volume > 0.0f) {
        for (auto& t : m_MusicToggles) {
            if (t) t->SetIsOnWithoutNotify(false);
        }
    }
}

void UICanvas::SetEffectsVolume(float volume)
{
    if (engine::AudioSystem* a = Audio()) a->SetFloat(engine::kEffectsVolumeParameter, engine::LinearToDecibels(volume));
    if (volume > 0.0f) {
        for (auto& t : m_EffectsToggles) {
            if (t) t->SetIsOnWithoutNotify(false);
        }
    }
}

void UICanvas::ToggleMusic(bool mute)
{
    if (mute) m_PreviousMusicVolume = static_cast<float>(SaveManager::GetInt(kMusicVolumeKey, kDefaultVolumePercent)) / 100.0f;
    for (auto& s : m_MusicSliders) {
        if (s) s->SetValue(mute ? 0.0f : m_PreviousMusicVolume);
    }
}

void UICanvas::ToggleEffects(bool mute)
{
    if (mute) m_PreviousEffectsVolume = static_cast<float>(SaveManager::GetInt(kEffectsVolumeKey, kDefaultVolumePercent)) / 100.0f;
    for (auto& s : m_EffectsSliders) {
        if (s) s->SetValue(mute ? 0.0f : m_PreviousEffectsVolume);
    }
}

void UICanvas::IncreaseSlider(engine::Slider& slider)
{
    if (auto* step = slider.GetObject().GetComponent<SliderController>()) {
        step->Increase();
    } else {
        slider.SetValue(std::min(1.0f, slider.Value() + 0.1f));
    }
}

void UICanvas::InitAudioValues()
{
    if (SoundManager* sm = SoundManager::Instance()) {
        for (engine::AudioSource* s : sm->MusicAudioSources()) if (s) s->SetGroup(engine::MixerGroup::MUSIC);
        for (engine::AudioSource* s : sm->CutsceneMusicAudioSources()) if (s) s->SetGroup(engine::MixerGroup::MUSIC);
        for (engine::AudioSource* s : sm->AudioSources()) if (s) s->SetGroup(engine::MixerGroup::EFFECTS);
        for (engine::AudioSource* s : sm->CutsceneAudioSources()) if (s) s->SetGroup(engine::MixerGroup::EFFECTS);
    }
    InitVolumes();
}

void UICanvas::InitVolumes()
{
    SetMusicVolume(static_cast<float>(SaveManager::GetInt(kMusicVolumeKey, kDefaultVolumePercent)) / 100.0f);
    SetEffectsVolume(static_cast<float>(SaveManager::GetInt(kEffectsVolumeKey, kDefaultVolumePercent)) / 100.0f);
}

engine::Vec2 UICanvas::ReferenceResolution() const
{
    auto* scaler = GetObject().GetComponent<engine::CanvasScaler>();
    return scaler ? scaler->ReferenceResolution() : engine::Vec2{};
}

void UICanvas::SetSize()
{
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    if (auto* scaler = GetObject().GetComponent<engine::CanvasScaler>()) {
        scaler->SetReferenceResolution({2.0f * cam->WIDTH, 2.0f * cam->HEIGHT});
        scaler->SetScaleFactor(cam->m_PixelRatio);
    }
}
