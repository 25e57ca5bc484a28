#pragma once
// A row of button prompts (confirm, back, relic) showing the bound button's glyph for the current
// control type, or on-screen yes and no buttons on a touch screen.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class NavigationInfo : public engine::Component {
public:
    enum class ALIGN_VERTICAL { TOP = 0, BOTTOM = 1, NONE = 2 };
    enum class CONTROL_TYPE { KEYBOARD = 0, CONTROLLER = 1, TOUCHSCREEN = 2 };
    enum class NAV_INFO { OK = 0, BACK = 1, OK_BACK = 2 };
    static constexpr float kPromptHeight = 7.0f;
    static constexpr std::string_view kWordName = "Word";   // the prompt's word, a child of its glyph

    engine::Handle<engine::SceneObject> m_OK;
    engine::Handle<engine::SceneObject> m_Back;
    engine::Handle<engine::SceneObject> m_Relic;
    engine::Handle<engine::SceneObject> m_YesMobileButton;
    engine::Handle<engine::SceneObject> m_NoMobileButton;
    bool m_SetupVisibility = true;
    bool m_DoNotUpdateSymbolsOnEnable = false;
    bool m_HasUpdatedSymbols = false;
    ALIGN_VERTICAL m_AlignVertical = ALIGN_VERTICAL::NONE;
    CONTROL_TYPE m_ControlType = CONTROL_TYPE::KEYBOARD;
    CONTROL_TYPE m_ControlType_save = CONTROL_TYPE::KEYBOARD;
    NAV_INFO m_NavInfo = NAV_INFO::OK_BACK;
    bool ForceControlType = false;
    CONTROL_TYPE ForcedControlType = CONTROL_TYPE::KEYBOARD;
    // The input's control type; the hero's input service when unset.
    std::function<CONTROL_TYPE()> m_ControlTypeSource;
    int m_SymbolLoads = 0;

    // Builds a prompt row (confirm and back) under a parent.
    static NavigationInfo& Build(engine::SceneObject& parent, NAV_INFO navInfo);
    // The glyph sprite of an action for a control type.
    static std::string GlyphName(CONTROL_TYPE type, std::string_view action);

    void Setup(NAV_INFO navInfo, ALIGN_VERTICAL alignVertical);
    void UpdateControlType();
    void UpdateVisibility();
    void UpdateSymbols();
    void EnableAll(bool enabled);

protected:
    void OnEnable() override;
    void OnUpdate() override;
};
