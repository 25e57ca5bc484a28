#pragma once
// The screens a player reads, built by the in-game canvas and opened one by one as play opens them,
// and the checks the screen walk and the layout test run over their visible labels.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "tests/save/SaveTestSupport.hpp"

class UICanvas;

namespace screenwalk {

struct Screen {
    std::string name;
    // Opens the screen; answers the object whose visible labels are the screen's.
    std::function<engine::SceneObject*(UICanvas&)> open;
    std::function<void(UICanvas&)> close;
};

// Every screen of the walk, in the order a player meets them.
std::vector<Screen> Screens();

// The labels shown under root (active in the hierarchy, enabled, with text).
std::vector<engine::TextLabel*> VisibleLabels(engine::SceneObject& root);
// The label's path of object names from root, for messages.
std::string PathOf(const engine::SceneObject& o);
// Why the label's text reads wrong ("" when it reads right): a term key, a key-like text, or a
// character no font of the current language draws.
std::string CheckText(engine::TextLabel& label);

} // namespace screenwalk

namespace screenwalk {

// A label's drawn text in canvas units, and the panel it sits on.
struct LabelBox {
    engine::TextLabel* label = nullptr;
    engine::Rect text;
    engine::Rect panel;
    engine::SceneObject* panelObject = nullptr;
};
std::vector<LabelBox> LabelBoxes(engine::SceneObject& root);
// Why two labels' boxes, or a label and its panel, are laid out wrong ("" when right).
std::string CheckLayout(const std::vector<LabelBox>& boxes, std::vector<std::string>& faults, const std::string& where);

} // namespace screenwalk

namespace screenwalk {

// The in-game canvas as the game builds it (with the shipped items, a sound manager and the game
// camera), at a screen size; the walk, layout and picture tests start from it.
class CanvasFixture : public savetest::SaveTest {
protected:
    void BuildCanvas(engine::Vec2 screenSize, bool drawn = false);
    void TearDown() override;
    void Frames(int n);
    // A few frames, and more while the compendium or the feats screen still builds its rows or the
    // end panel still opens.
    void Settle();

    UICanvas* m_Canvas = nullptr;
};

} // namespace screenwalk
