#pragma once
// The sacrifice screen on the in-game canvas: the offerable items on an item strip, the item's
// description, OK and back. OK (or the strip's own activation) hands the selection to the altar of
// the hero's room; back closes the list while no item is flying and the heads-up display is out.
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

class Altar;
class ItemDescriptionBox;
class ItemScrollList;
class NavigationInfo;
class ScalePopupEffect;
class SimpleButton;
struct UpgradeItem;

class SacrificeUI : public engine::Component {
public:
    static constexpr std::string_view kPanelName = "Sacrifice panel";
    static constexpr float kOpenVolume = 1.5f;
    static constexpr float kCursorVolume = 0.7f;

    // The panel under the canvas, made the first time it is asked for; none without a canvas.
    static SacrificeUI* Ensure();
    static SacrificeUI* Current();
    ~SacrificeUI() override;

    engine::Handle<ItemScrollList> m_ItemScrollList;
    engine::Handle<NavigationInfo> m_NavInfo;
    engine::Handle<SimpleButton> m_OkButton;
    engine::Handle<SimpleButton> m_BackButton;
    engine::Handle<ItemDescriptionBox> m_ItemBox;
    engine::Handle<Altar> m_Altar;
    engine::Handle<ScalePopupEffect> m_Scale;
    engine::Handle<engine::SceneObject> m_ArrowLeft;
    engine::Handle<engine::SceneObject> m_ArrowRight;

    // The list for the altar: the strip is set up, filled and focused, then the panel shows.
    void Show(Altar& altar, const std::vector<const UpgradeItem*>& items, int visibleItems, float maskedWidth, float gap);
    // Off at once (an item was chosen).
    void Hide();
    // Off through its disappear effect (closed without a choice).
    void Close();
    bool IsShown() const { return GetObject().ActiveSelf(); }
    const UpgradeItem* ShownItem() const { return m_Shown; }

    struct FrameInput {
        bool ok = false;
        bool back = false;
    };
    // One rendered frame: arrows, OK, back.
    void StepFrame(const FrameInput& input);
    void OnItemSelected(const UpgradeItem* item, int previousIndex);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void ShowItem(const UpgradeItem& item);
    const UpgradeItem* m_Shown = nullptr;
    engine::EventToken m_SelectedToken = 0;
};
