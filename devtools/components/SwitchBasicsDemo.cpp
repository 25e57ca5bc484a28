/*
 * Mirrors player 0's buttons and sticks in pictures and labels, and gives rumble and saving a
 * simple trial. On start the player is fetched first, then the picture lookup is built; from then
 * on each frame's Step runs the save countdown and refreshes the prompts. Rumble is separate from
 * that path and happens only when OnClickRumble is called.
 */
#include "devtools/components/SwitchBasicsDemo.hpp"

#include <iomanip>
#include <sstream>

#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/TextLabel.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr float kShortPulseSeconds = 0.1f;
constexpr float kShortPulseAmplitude = 0.7f;
constexpr float kLongPulseSeconds = 0.5f;
constexpr float kLongPulseAmplitude = 0.3f;

// Stream output drops trailing zeros, so half a tilt reads "0.5" where std::to_string would give
// "0.500000".
std::string AxisText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void SwitchBasicsDemo::JoyConPrompts::Init()
{
    spriteLookup.clear();
    for (std::string_view name : kControls) {
        const auto it = renderers.find(name);
        engine::Handle<engine::SpriteRenderer> renderer = it != renderers.end() ? it->second : engine::Handle<engine::SpriteRenderer>();
        // A control without a picture is entered with an empty handle, which Refresh then skips.
        spriteLookup.emplace(std::string(name), renderer);
        if (engine::SpriteRenderer* r = renderer.Get()) r->SetEnabled(false);
    }
}

void SwitchBasicsDemo::JoyConPrompts::Refresh()
{
    if (!playerInput) return;
    for (auto& [name, renderer] : spriteLookup) {
        if (engine::SpriteRenderer* r = renderer.Get()) r->SetEnabled(playerInput->GetButton(name));
    }
    for (size_t i = 0; i < kAxes.size(); ++i) {
        const float value = playerInput->GetAxis(kAxes[i]);
        if (engine::TextLabel* t = axisTexts[i].Get()) t->SetText(AxisText(value));
        // The axis names are also in kControls, so the loop above has already set these pictures
        // from GetButton. This must come after it, so that a stick's picture finally depends on
        // its axis being off zero.
        const auto it = spriteLookup.find(kAxes[i]);
        if (it != spriteLookup.end() && it->second) it->second->SetEnabled(value != 0.0f);
    }
}

void SwitchBasicsDemo::OnStart()
{
    m_VibrationObject = {};
    engine::InputSystem* input = engine::InputSystem::Current();
    joyConPrompts.playerInput = input ? input->GetPlayer(0) : nullptr;
    joyConPrompts.Init();
}

void SwitchBasicsDemo::OnUpdate() { Step(); }

void SwitchBasicsDemo::Step()
{
    // The counter stops at 0, so there is a single save: starting from 300, it falls in the 300th
    // Step. A start value of 0 or less gives no save.
    if (saveCountDown > 0) {
        --saveCountDown;
        if (saveCountDown == 0) {
            SaveManager::Save();
            ++m_SavesRequested;
        }
    }
    joyConPrompts.Refresh();
}

// The result tells whether n is one of the two known choices; it is true for them even when there
// is no Vibration instance.
bool SwitchBasicsDemo::OnClickRumble(int n)
{
    Vibration* vibration = Vibration::Instance();
    switch (n) {
    case 2:
        m_VibrationObject.m_Duration = kShortPulseSeconds;
        m_VibrationObject.m_SourceX = 0.0f;
        m_VibrationObject.m_MaxAmplitude = kShortPulseAmplitude;
        if (vibration) vibration->Vibrate(m_VibrationObject);
        return true;
    case 1:
        if (vibration) vibration->VibrateParams(0.0f, kLongPulseAmplitude, kLongPulseSeconds);
        return true;
    default: return false;
    }
}
