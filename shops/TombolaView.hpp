#pragma once
// The tombola screen as drawn on the in-game canvas: its own dialogue box for the offer, the five
// prizes in a strip above it while it asks, the description box, info symbol and exit button of its
// description mode, and the prize tile over the tombola during the draw, following TombolaUI each frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class UiImage;
}
class DialogueBox;
class ItemDescriptionBox;
class ItemScrollList;
class NavigationInfo;
class SimpleButton;

class TombolaView : public engine::Component {
public:
    static constexpr float kStripY = 40.0f;
    static constexpr float kTileGap = 64.0f;
    static constexpr float kTileShift = -25.0f;   // the strip sits a little left of the centre
    static constexpr float kStripMaskWidth = 326.0f;
    static constexpr float kTileSize = 32.0f;
    static constexpr float kPrizeAbove = 50.0f;
    static constexpr float kDescriptionY = -40.0f;
    static constexpr float kInfoX = 150.0f;
    static constexpr float kInfoY = 40.0f;
    // The gold that bursts from a prize tile as it is revealed: five pieces scattered up to 22 units.
    static constexpr std::string_view kGoldParticleTemplate = "UI gold particle";
    static constexpr int kGoldParticles = 5;
    static constexpr float kGoldSpread = 22.0f;
    static void RegisterTemplates();

    // Made under the canvas the first time it is asked for; none without a canvas.
    static TombolaView* Ensure();
    static TombolaView* Current();
    ~TombolaView() override;
    void Sync();
    // Whether the info or exit button was pressed since the last call (each latch is taken).
    bool TakeInfoPress();
    bool TakeExitPress();
    // Gold from a strip tile, under the canvas just above the screen (cosmetic draws only).
    void SpawnParticlesFromItem(int tileIndex);

    // The screen's own box: the offer never takes the main box another character may be using.
    engine::Handle<DialogueBox> m_DialogueBox;
    engine::Handle<ItemScrollList> m_ItemList;
    engine::Handle<engine::SceneObject> m_Strip;
    std::vector<engine::Handle<engine::SceneObject>> m_Tiles;
    engine::Handle<engine::SceneObject> m_PrizeTile;
    engine::Handle<ItemDescriptionBox> m_ItemDescriptionBox;
    engine::Handle<NavigationInfo> m_DescriptionNav;
    engine::Handle<engine::UiImage> m_InfoSymbol;
    engine::Handle<SimpleButton> m_InfoButton;
    engine::Handle<SimpleButton> m_DescriptionExitButton;
    std::string m_GoldParticle_prefab{kGoldParticleTemplate};

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SyncStrip();
    void SyncDescription(int dialogueLineIndex);

    std::vector<std::string> m_ShownIds;
    int m_ShownOpening = -1;
    std::string m_PrizeId;
    std::string m_DescribedId;
    int m_DescribedChanges = 0;
    bool m_BoxHidden = false;
    bool m_GlyphShown = false;
    engine::EventToken m_SelectedToken = 0;
};
