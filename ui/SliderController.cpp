/*
 * Moves a slider by a signed step within 0 to 1 and decides whether the change is heard.
 */
#include "ui/SliderController.hpp"

#include <algorithm>

#include "engine/ui/Slider.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr float kChangeVolume = 0.3f;
constexpr int kChangeGap = 2;
} // namespace

engine::Slider* SliderController::GetSlider()
{
    if (!m_Slider) m_Slider = GetObject().GetComponent<engine::Slider>();
    return m_Slider.Get();
}

void SliderController::Change(float delta)
{
    engine::Slider* s = GetSlider();
    if (!s) return;
    const float before = s->Value();
    const float value = std::clamp(before + delta, 0.0f, 1.0f);
    // At 1.0 a step up clamps back to 1.0 and ends here without a sound.
    if (value == before) return;
    s->SetValue(value);
    // Lowering onto zero may be silent, so muting by the slider makes no sound.
    const bool sounds = delta > 0.0f || m_PlaySoundOnDecreaseToZero || value > m_Step * 0.5f;
    // Lowering 0.12 by 0.1 leaves 0.02, under the half step of 0.05, so it counts as zero.
    if (!sounds) return;
    SoundManager::Play(m_ChangeSound, kChangeVolume, false, kChangeGap);
}

void SliderController::Increase() { Change(m_Step); }
void SliderController::Decrease() { Change(-m_Step); }
