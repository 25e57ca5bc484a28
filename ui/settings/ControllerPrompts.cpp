/*
 * Keeps control pictures in step with the device in use. An `AssingSymbol` checks the plugged-in
 * state on enable and on each update, but redraws its icon only when the prompt type changes. The
 * test screen polls one player per update: a newly pressed element goes into the history, while a
 * held one decides which single image is lit.
 */
#include "ui/settings/ControllerPrompts.hpp"

#include "engine/input/InputPlayer.hpp"
#include "engine/input/Joystick.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"

AssingSymbol::PROMPT_TYPE AssingSymbol::GetCurrentPromptType()
{
    const bool pad = PlayerInput::instance && PlayerInput::instance->m_ControllerIsPluggedIn;
    return pad ? PROMPT_TYPE::CONTROLLER : PROMPT_TYPE::KEYBOARD;
}

// `curPromptType` starts as NONE, which `GetCurrentPromptType` never returns, so the first call
// draws. Later calls redraw only on a device change; after changing `action`, set it back to NONE
// to get a new picture.
void AssingSymbol::UpdateSymbols()
{
    const PROMPT_TYPE type = GetCurrentPromptType();
    if (type == curPromptType) return;
    curPromptType = type;
    if (engine::UiImage* image = icon.Get()) {
        engine::InputPlayer* player = PlayerInput::instance ? PlayerInput::instance->InputPlayer() : nullptr;
        ButtonBinding::SetSpriteForAction(player, action, *image, 0, false, true);
    }
}

engine::InputPlayer* GamepadVisualizationUI::Player() const
{
    if (m_Player) return m_Player;
    return PlayerInput::instance ? PlayerInput::instance->InputPlayer() : nullptr;
}

void GamepadVisualizationUI::OnStart()
{
    m_HistoryIDs.assign(m_HistoryTexts.size(), std::string());
    engine::InputPlayer* player = Player();
    if (engine::TextLabel* name = m_ControllerName.Get(); name && player && !player->Joysticks().empty()) {
        name->SetText(player->Joysticks().front()->Name());
    }
}

// Shifts from the back so no entry is overwritten before it is copied: {a, b, c} plus d becomes
// {d, a, b}. The empty test also keeps `size() - 1` from wrapping.
void GamepadVisualizationUI::AddInputHistory(const std::string& id)
{
    if (m_HistoryIDs.empty()) return;
    for (size_t i = m_HistoryIDs.size() - 1; i > 0; --i) m_HistoryIDs[i] = m_HistoryIDs[i - 1];
    m_HistoryIDs[0] = id;
}

void GamepadVisualizationUI::UpdateInputHistory()
{
    for (auto& h : m_HistoryTexts) {
        if (engine::TextLabel* t = h.Get()) t->SetText({});
    }
    for (size_t i = 0; i < m_HistoryIDs.size() && i < m_HistoryTexts.size(); ++i) {
        if (engine::TextLabel* t = m_HistoryTexts[i].Get()) t->SetText(m_HistoryIDs[i]);
    }
}

std::array<engine::SceneObject*, 12> GamepadVisualizationUI::Images() const
{
    return {m_ActionDown.Get(), m_ActionRight.Get(), m_ActionLeft.Get(), m_ActionUp.Get(), m_ShoulderLeft.Get(), m_ShoulderRight.Get(),
            m_LeftMenu.Get(),   m_RightMenu.Get(),   m_DirUp.Get(),      m_DirRight.Get(), m_DirDown.Get(),      m_DirLeft.Get()};
}

// The order of `Images` is the contract here: ids 6 to 13 take places 0 to 7 and 16 to 19 take 8
// to 11, so 17 gives 17 - 16 + 8 = 9, `m_DirRight`.
engine::SceneObject* GamepadVisualizationUI::ImageForElement(int elementId) const
{
    const auto images = Images();
    if (elementId >= 6 && elementId <= 13) return images[static_cast<size_t>(elementId - 6)];
    if (elementId >= 16 && elementId <= 19) return images[static_cast<size_t>(elementId - 16 + 8)];
    return nullptr;
}

void GamepadVisualizationUI::OnUpdate()
{
    engine::InputPlayer* player = Player();
    if (!player || player->Joysticks().empty()) return;
    const std::optional<engine::JoystickElementPress> held = player->FirstJoystickElementHeld();
    if (const std::optional<engine::JoystickElementPress> pressed = player->FirstJoystickElementDown()) {
        AddInputHistory(pressed->name);
        UpdateInputHistory();
    }
    engine::SceneObject* shown = held ? ImageForElement(held->elementId) : nullptr;
    for (engine::SceneObject* image : Images()) {
        if (image) image->SetActive(image == shown);
    }
}
