#pragma once
// The settings page of the on-screen buttons: size and layout arrows, back and set-to-default.
// It changes the live panel and the preview copy together and shows the live panel's presets.
#include <string_view>

#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}
class SimpleButton;
class VirtualButtonsPanel;

class VirtualButtonsSettingsMenu : public engine::Component {
public:
    static constexpr std::string_view kBigTerm = "UI_BIG";
    static constexpr std::string_view kMediumTerm = "UI_MEDIUM";
    static constexpr std::string_view kSmallTerm = "UI_SMALL";

    // Builds the menu (hidden) for the two panels; both are told to refresh it.
    static VirtualButtonsSettingsMenu& Build(engine::SceneObject& parent, VirtualButtonsPanel& live, VirtualButtonsPanel& preview);

    void Open();
    void Close();
    bool IsOpen() const;
    void UpdateTexts();

    SimpleButton* m_Back = nullptr;
    SimpleButton* m_SizeDecrease = nullptr;
    SimpleButton* m_SizeIncrease = nullptr;
    SimpleButton* m_LayoutDecrease = nullptr;
    SimpleButton* m_LayoutIncrease = nullptr;
    SimpleButton* m_SetToDefault = nullptr;
    engine::TextLabel* m_SizeText = nullptr;
    engine::TextLabel* m_PosText = nullptr;
    VirtualButtonsPanel* m_LivePanel = nullptr;
    VirtualButtonsPanel* m_PreviewPanel = nullptr;

protected:
    void OnUpdate() override;

private:
    void ShowPreview(bool shown);
};
