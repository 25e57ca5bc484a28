#pragma once
// One row of the credits digging log's theme table: the theme's name, the gems collected there and
// the time spent there, each with its shadow.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class TextLabel;
}

class ThemeStatRowUI : public engine::Component {
public:
    engine::Handle<engine::TextLabel> column1Text, column1Shadow;
    engine::Handle<engine::TextLabel> column2Text, column2Shadow;
    engine::Handle<engine::TextLabel> column3Text, column3Shadow;

    // A row with its six texts under parent.
    static ThemeStatRowUI& Build(engine::SceneObject& parent, std::string name);

    void UpdateAsHeader(int siblingIndex);
    void UpdateAsData(int siblingIndex, ThemeId theme, engine::Color tint);
    static std::string GetLocalizationTermFromTheme(ThemeId theme);

private:
    void Place(int siblingIndex);
};
