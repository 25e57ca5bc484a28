#pragma once
// The shop screen as drawn on the in-game canvas: the title, the strip of tiles with their prices and
// the text box, following the screen's model (ShopUI_new) each rendered frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "shops/ShopTileAnimation.hpp"
#include "shops/ShopUI_new.hpp"

class DidarodUITopItems;
class ItemDescriptionBox;
class NavigationInfo;
class UIShopItem;
class ItemScrollList;
namespace engine {
class TextLabel;
}

class ShopScreenView : public engine::Component {
public:
    // The cursed gem's animator states.
    static constexpr std::string_view kCurseSymbolRest = "idle";
    static constexpr std::string_view kCurseSymbolRise = "anim";
    // The view under the canvas, made the first time it is asked for; none without a canvas.
    static ShopScreenView* Ensure();
    // One rendered frame: shown while the model is, tiles and text refreshed when they changed.
    void Sync();
    // A drawn tile's place on the canvas (relative to the camera), for what flies from it.
    std::optional<engine::Vec2> TileCanvasPosition(int index);
    // The touch button pressed since the last call (back, then the arrows), if any.
    std::optional<ShopUI_new::TOUCH_BUTTON> TakeTouchPress();

    engine::Handle<ItemScrollList> m_Strip;
    engine::Handle<ItemDescriptionBox> m_TextBox;
    engine::Handle<engine::TextLabel> m_Title;
    engine::Handle<engine::SceneObject> m_Panel;
    engine::Handle<engine::SceneObject> m_OwnCanvas;   // without the heads-up canvas
    engine::Handle<NavigationInfo> m_HintBar;
    engine::Handle<engine::SceneObject> m_BackButton, m_LeftArrow, m_RightArrow;
    // The travelling merchant's screens: the buffs the hero holds, small, in the top right corner.
    engine::Handle<DidarodUITopItems> m_TopItems;

protected:
    void OnDestroy() override;

private:
    // The tiles' timed effects, started when the screen asks for them.
    void SyncTileEffects(float realSeconds);
    void SyncButtons(bool browsing);
    void ShowDarkFilter(bool shown);
    void SyncTopItems(bool shown);
    // A cursed rise on a tile: its price shakes, the gem plays its rise and a puff leaves it.
    void CurseRiseEffects(UIShopItem& slot);

    std::vector<PriceBlink> m_Blinks;
    std::vector<UnlockAnimation> m_Unlocks;
    std::vector<PriceColourEffect> m_Colours;
    std::vector<int> m_ColoursSeen;
    std::vector<int> m_BlinksSeen;
    std::vector<bool> m_UnlocksSeen;
    bool m_DarkFilterShown = false;
    bool m_TopItemsFilled = false;   // the strip has its opening's items
    bool m_TextBoxLeaving = false;   // the sack's disappear effect has been started
    ShopUI_new::HintBar m_ShownHint{false, ShopUI_new::HINT::OK};
    std::vector<std::string> m_ShownTiles;   // "ID:price:sold" per tile as last drawn
    std::string m_ShownText;
    int m_ShownSelection = -1;
};
