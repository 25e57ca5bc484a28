#include "ui/widgets/OptionsMenu.hpp"

#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
constexpr std::string_view kMoveSound = "ui_menu_cursor_move";
constexpr float kMoveVolume = 0.7f;
} // namespace

void OptionsMenu::PlayMoveSound()
{
    ++m_MoveSounds;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(kMoveSound, kMoveVolume);
}

void OptionsMenu::SetSelectionIndex(int i)
{
    const int count = static_cast<int>(options.size());
    if (i < 0 || i >= count) return;
    const int old = selectionIndex;
    selectionIndex = i;
    for (int k = i; k < count; ++k) {
        if (options[static_cast<size_t>(k)].active) {
            selectionIndex = k;
            break;
        }
        if (k == count - 1) {
            for (int b = i; b >= 0; --b) {
                if (options[static_cast<size_t>(b)].active) {
                    selectionIndex = b;
                    break;
                }
            }
        }
    }
    if (selectionIndex != old && !mute) PlayMoveSound();
    locked = false;
}

void OptionsMenu::MoveSelectionIndex(int i)
{
    const int count = static_cast<int>(options.size());
    if (count == 0) return;
    const int old = selectionIndex;
    selectionIndex += i;
    if (i != 0 && !mute) PlayMoveSound();   // even against the end of a list that does not loop
    if (m_LoopSelection) {
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    } else {
        selectionIndex = std::clamp(selectionIndex, 0, count - 1);
    }
    for (int tries = 0; tries <= count && i != 0 && !options[static_cast<size_t>(selectionIndex)].active; ++tries) {
        selectionIndex += i;
        if (selectionIndex < 0) selectionIndex = count - 1;
        else if (selectionIndex >= count) selectionIndex = 0;
    }
    if (moveEvent) moveEvent(selectionIndex >= old ? 1 : -1);
}

void OptionsMenu::InvokeSelectedOption()
{
    if (locked || options.empty()) return;
    const auto& row = options[static_cast<size_t>(selectionIndex)];
    if (row.activateEvent) row.activateEvent();
}

void OptionsMenu::StepHold(bool upHeld, bool downHeld, float deltaSeconds)
{
    if (!upHeld && !downHeld) {
        resetInput = true;
        holdTimer = 0.0f;
        return;
    }
    if (moveLocked) return;
    const int dir = upHeld ? -1 : 1;
    if (resetInput) {
        resetInput = false;
        MoveSelectionIndex(dir);
    }
    holdTimer += deltaSeconds;
    if (holdTimer > waitBeforeRepeat) {
        repeatTimer += deltaSeconds;
        if (repeatTimer > repeatRate) {
            repeatTimer = 0.0f;
            MoveSelectionIndex(dir);
        }
    }
}

void OptionsMenu::OnUpdate()
{
    if (locked) return;
    PlayerInput* in = PlayerInput::instance;
    engine::InputPlayer* player = in ? in->InputPlayer() : nullptr;
    if (!player) return;
    StepHold(player->GetButton("up"), player->GetButton("down"), static_cast<float>(engine::Time::DeltaTime()));
    if (in->GetSelectButtonDown()) InvokeSelectedOption();
}
