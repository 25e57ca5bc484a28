/*
 * Ties one slider or switch on a settings screen to the stored volume and mute settings and to the
 * SoundManager enable flags. Enabling loads the stored state, sets the control and then adds up to
 * two listeners, one for the volume canvas and one for this binder; disabling removes them. A
 * slider change stores the volume and, once enabling has finished, derives the mute state from it,
 * while a switch change sets mute directly. Music controls also start or stop a preview tune, with
 * s_PlayedTempMusic recording that it was started here.
 */
#include "foundation/sound/SubscribeSoundManagerToMe.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "foundation/links/SettingsLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/links/VolumeCanvasLink.hpp"

namespace {
// The comparisons are strict: 0.04 is muted, while a stored 5 percent reads back as 0.05 and is
// not.
constexpr float kMutedBelow = 0.05f;   // a slider this low counts as muted
constexpr float kPreviewVolume = 0.7f;

// The shortest text that reads back as the same float, as the game's logs print it.
std::string FloatText(float v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    return std::string(buf, r.ptr);
}
const char* BoolText(bool b) { return b ? "True" : "False"; }
} // namespace

// Halves go to the even neighbour: 0.125 gives 12.5 and then 12, while 0.375 gives 37.5 and then
// 38. There is no clamp, so the result lies in 0 to 100 only if the value lies in 0 to 1.
int SubscribeSoundManagerToMe::VolumeToPercent(float value)
{
    // Single-precision product, then nearest with halves to even (the default rounding mode).
    const float scaled = value * 100.0f;
    return static_cast<int>(std::nearbyint(scaled));
}

// The member keeps the exact value but the setting holds whole percents, so 0.333 is stored as 33
// and comes back as 0.33 at the next enable.
void SubscribeSoundManagerToMe::SetMusicSliderValue(float value)
{
    m_MusicSliderValue = value;
    SettingsLink::SetInt(kMusicVolumeKey, VolumeToPercent(value));
    SettingsLink::RequestSave();
    engine::Log::Info("MUSIC_VOLUME:" + FloatText(value));
}

void SubscribeSoundManagerToMe::SetEffectsSliderValue(float value)
{
    m_EffectsSliderValue = value;
    SettingsLink::SetInt(kEffectsVolumeKey, VolumeToPercent(value));
    SettingsLink::RequestSave();
    engine::Log::Info("EFFECTS_VOLUME :" + FloatText(value));
}

// The setting stores 1 for muted and the manager flag gets the inverse. Without a manager, the
// setting is still saved.
void SubscribeSoundManagerToMe::SetMusicToggleMute(bool mute)
{
    m_MusicToggleMute = mute;
    SettingsLink::SetInt(SoundManager::kMusicMuteKey, mute ? 1 : 0);
    SettingsLink::RequestSave();
    if (SoundManager* sm = SoundManager::Instance()) sm->m_MusicEnabled = mute ? 0 : 1;
    engine::Log::Info(std::string("MUSIC_MUTE :") + BoolText(mute));
}

void SubscribeSoundManagerToMe::SetEffectsToggleMute(bool mute)
{
    m_EffectsToggleMute = mute;
    SettingsLink::SetInt(SoundManager::kEffectsMuteKey, mute ? 1 : 0);
    SettingsLink::RequestSave();
    if (SoundManager* sm = SoundManager::Instance()) sm->m_SfxEnabled = mute ? 0 : 1;
    engine::Log::Info(std::string("EFFECTS_MUTE :") + BoolText(mute));
}

void SubscribeSoundManagerToMe::OnEnable()
{
    m_FinishedEnable = false;
    // Creates the manager if there is none, so that the setters below, which use Instance, can
    // find it.
    SoundManager* sm = SoundManager::GetInstance();
    // Going through the setter also writes the value back, so a missing key is stored with its
    // default percent.
    SetMusicSliderValue(static_cast<float>(SettingsLink::GetInt(kMusicVolumeKey, kDefaultVolumePercent)) / 100.0f);
    SetEffectsSliderValue(static_cast<float>(SettingsLink::GetInt(kEffectsVolumeKey, kDefaultVolumePercent)) / 100.0f);
    // The mute state comes from the manager's flags, not from the settings. A null manager counts
    // as not muted.
    SetMusicToggleMute(sm && sm->m_MusicEnabled == 0);
    SetEffectsToggleMute(sm && sm->m_SfxEnabled == 0);

    const bool isMusic = controlType == music;
    IVolumeCanvas* canvas = VolumeCanvasLink::Current();
    // The listeners capture this handle and test it on each call, rather than holding a raw
    // pointer to a binder that may be gone.
    engine::Handle<SubscribeSoundManagerToMe> self(this);
    if (inputType == toggle) {
        if (engine::Toggle* t = m_Toggle.Get()) {
            const bool mute = isMusic ? m_MusicToggleMute : m_EffectsToggleMute;
            const float volume = isMusic ? m_MusicSliderValue : m_EffectsSliderValue;
            // On means muted. A volume below the threshold also shows as on, even if the mute flag
            // is clear. The state is set before the listeners are added, so this binder does not
            // react to its own setup.
            t->SetIsOn(mute || volume < kMutedBelow);
            if (canvas) {
                // Added before the binder's own listener. The canvas is looked up again on each
                // call, because the one found during enabling may have been replaced or removed by
                // then.
                m_CanvasListener = t->OnValueChanged().Add([isMusic](bool on) {
                    if (IVolumeCanvas* c = VolumeCanvasLink::Current()) isMusic ? c->ToggleMusic(on) : c->ToggleEffects(on);
                });
            }
            m_OwnListener = t->OnValueChanged().Add([self](bool on) {
                if (auto* b = self.Get()) b->UpdateToggleValue(on);
            });
        } else {
            engine::Log::Error("volume switch binder on '" + Name() + "' has no switch");
        }
    } else {
        if (engine::Slider* s = m_Slider.Get()) {
            s->SetValue(isMusic ? m_MusicSliderValue : m_EffectsSliderValue);
            if (canvas) {
                m_CanvasListener = s->OnValueChanged().Add([isMusic](float v) {
                    if (IVolumeCanvas* c = VolumeCanvasLink::Current()) isMusic ? c->SetMusicVolume(v) : c->SetEffectsVolume(v);
                });
            }
            m_OwnListener = s->OnValueChanged().Add([self](float v) {
                if (auto* b = self.Get()) b->UpdateSliderValue(v);
            });
            // Once, so the mixer takes the stored volume at once.
            s->OnValueChanged().Invoke(s->Value());
        } else {
            engine::Log::Error("volume slider binder on '" + Name() + "' has no slider");
        }
    }
    // The Invoke above ran UpdateSliderValue with this flag still false, so that call stored the
    // volume but skipped the mute and preview steps. Setting the flag earlier would let the
    // initial volume overwrite the loaded mute state.
    m_FinishedEnable = true;
    TryPlayTempMusic();
}

// Both listeners are removed from the control that inputType selects, so inputType must not change
// while the binder is enabled. Clearing the ids keeps an old canvas id from surviving an enable
// that finds no canvas.
void SubscribeSoundManagerToMe::OnDisable()
{
    if (inputType == toggle) {
        if (engine::Toggle* t = m_Toggle.Get()) {
            t->OnValueChanged().RemoveListener(m_CanvasListener);
            t->OnValueChanged().RemoveListener(m_OwnListener);
        }
    } else if (engine::Slider* s = m_Slider.Get()) {
        s->OnValueChanged().RemoveListener(m_CanvasListener);
        s->OnValueChanged().RemoveListener(m_OwnListener);
    }
    m_CanvasListener = m_OwnListener = 0;
    TryStopTempMusic();
}

// After enabling, each change sets mute afresh from the threshold: moving to 0.03 mutes the
// category, and moving back to 0.05 unmutes it.
void SubscribeSoundManagerToMe::UpdateSliderValue(float value)
{
    if (controlType == effects) {
        SetEffectsSliderValue(value);
        if (m_FinishedEnable) SetEffectsToggleMute(m_EffectsSliderValue < kMutedBelow);
    } else {
        SetMusicSliderValue(value);
        if (m_FinishedEnable) {
            if (value < kMutedBelow) {
                SetMusicToggleMute(true);
                TryStopTempMusic();
            } else {
                SetMusicToggleMute(false);
                TryPlayTempMusic();
            }
        }
    }
    if (engine::Toggle* t = m_Toggle.Get()) t->SetIsOn(value < kMutedBelow);
}

// The value is the mute state, so true stops the preview and false tries to start it.
void SubscribeSoundManagerToMe::UpdateToggleValue(bool value)
{
    if (controlType == effects) {
        SetEffectsToggleMute(value);
    } else {
        SetMusicToggleMute(value);
        if (value) {
            TryStopTempMusic();
        } else {
            TryPlayTempMusic();
        }
    }
    // An unmuted category is never left at zero.
    engine::Slider* s = m_Slider.Get();
    if (!value && s && s->Value() < kMutedBelow) {
        if (IVolumeCanvas* c = VolumeCanvasLink::Current()) c->IncreaseSlider(*s);
    }
}

// Starts the preview only if no music is playing, music is enabled and the preview is not already
// marked as started. Music that is already running is therefore never replaced.
void SubscribeSoundManagerToMe::TryPlayTempMusic()
{
    SoundManager* sm = SoundManager::Instance();
    if (!sm || sm->MusicIsPlaying() || sm->m_MusicEnabled != 1 || s_PlayedTempMusic) return;
    sm->PlayMusic(kPreviewMusic, kPreviewVolume, 0.0f, true, 0.0f);
    s_PlayedTempMusic = true;
}

// Requires the started mark as well as playing music, so music that was running without a preview
// having been started is left alone. Clearing the mark allows a later preview.
void SubscribeSoundManagerToMe::TryStopTempMusic()
{
    SoundManager* sm = SoundManager::Instance();
    if (!sm || !sm->MusicIsPlaying() || !s_PlayedTempMusic) return;
    sm->StopMusic();
    s_PlayedTempMusic = false;
}
