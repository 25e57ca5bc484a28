#pragma once
// The tombola screen as drawn on the in-game canvas: the five prizes in a row above the dialogue box
// while it asks, and the prize tile over the tombola during the draw, following TombolaUI each frame.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {
class UiImage;
}

class TombolaView : public engine::Component {
public:
    static constexpr float kStripY = 40.0f;
    static constexpr float kTileGap = 64.0f;
    static constexpr float kTileShift = -25.0f;   // the strip sits a little left of the centre
    static constexpr float kTileSize = 32.0f;
    static constexpr float kPrizeAbove = 50.0f;

    // Made under the canvas the first time it is asked for; none without a canvas.
    static TombolaView* Ensure();
    static TombolaView* Current();
    void Sync();

    engine::Handle<engine::SceneObject> m_Strip;
    std::vector<engine::Handle<engine::SceneObject>> m_Tiles;
    engine::Handle<engine::SceneObject> m_PrizeTile;

protected:
    void OnDestroy() override;

private:
    std::vector<std::string> m_ShownIds;
    std::string m_PrizeId;
};
