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
    s->SetValue(std::clamp(before + delta, 0.0f, 1.0f));
    if (s->Value() != before) {
        if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(m_ChangeSound, kChangeVolume, false, kChangeGap);
    }
}

void SliderController::Increase() { Change(m_Step); }
void SliderController::Decrease() { Change(-m_Step); }
