#pragma once
// One row of the missions list and of the compendium lists: name, description, icon and a
// completion mark. A finished row fades to half; an open one has its name in the quest yellow.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Sprite.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine
class MissionsMenu;
class OptionsMenu;

class QuestUI : public engine::Component {
public:
    engine::Handle<engine::TextLabel> m_name;
    engine::Handle<engine::TextLabel> m_description;
    engine::Handle<engine::UiImage> m_icon;
    engine::Handle<engine::SceneObject> m_HorseShoe;
    engine::Handle<OptionsMenu> optionsMenu;
    engine::Handle<MissionsMenu> missionsMenu;

    void SetContent(const std::string& name, const std::string& description, const engine::SpritePtr& icon);
    void SetName(const std::string& name);
    void SetProgress(float progress);
    // The row's button: its place among its siblings selects it in the list menu and the missions screen.
    void OnClick();

    static engine::Color GetYellowColor() { return {0.858f, 0.811f, 0.2f, 1.0f}; }
    static std::string GetYellowColorHex();
};
