#pragma once
// Small pieces of the controls interface: an action's current symbol in any prompt (`AssingSymbol`)
// and the developers' gamepad test screen (`GamepadVisualizationUI`).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class InputPlayer;
class TextLabel;
class UiImage;
}

class AssingSymbol : public engine::Component {
public:
    // Which device's symbol a prompt shows.
    enum class PROMPT_TYPE { NONE = 0, KEYBOARD = 1, CONTROLLER = 2 };

    engine::Handle<engine::UiImage> icon;
    std::string action;
    PROMPT_TYPE curPromptType = PROMPT_TYPE::NONE;

    void UpdateSymbols();
    static PROMPT_TYPE GetCurrentPromptType();

protected:
    void OnEnable() override { UpdateSymbols(); }
    void OnUpdate() override { UpdateSymbols(); }
};

class GamepadVisualizationUI : public engine::Component {
public:
    engine::Handle<engine::TextLabel> m_ControllerName;
    engine::Handle<engine::SceneObject> m_DirLeft, m_DirRight, m_DirUp, m_DirDown;
    engine::Handle<engine::SceneObject> m_ActionLeft, m_ActionRight, m_ActionUp, m_ActionDown;
    engine::Handle<engine::SceneObject> m_ShoulderLeft, m_ShoulderRight, m_LeftMenu, m_RightMenu;
    std::vector<engine::Handle<engine::TextLabel>> m_HistoryTexts;
    std::vector<std::string> m_HistoryIDs;
    // The player polled; unset: the input service's.
    engine::InputPlayer* m_Player = nullptr;

    void AddInputHistory(const std::string& id);
    void UpdateInputHistory();
    // The image shown for a controller element id (6 to 19), or none.
    engine::SceneObject* ImageForElement(int elementId) const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::InputPlayer* Player() const;
    std::array<engine::SceneObject*, 12> Images() const;
};
