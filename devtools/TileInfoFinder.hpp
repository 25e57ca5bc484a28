#pragma once
// The tile inspector on the main camera: each frame it shows what the tile grid holds in the cell
// under the mouse pointer (the canvas's debug tile text) and marks that cell. The console switches
// it on and off ("tileinfo [8|16]").
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/util/Int2.hpp"

class TileGrid;

class TileInfoFinder : public engine::Component {
public:
    engine::Handle<engine::SceneObject> tileHighlight_8;
    engine::Handle<engine::SceneObject> tileHighlight_16;
    int currentSize = 8;

    // The cell of a world point in a level whose top-left corner is at levelPosition; at size 16
    // positive odd coordinates go down to the even cell that starts the editor tile.
    static Int2 CellAt(engine::Vec2 world, engine::Vec2 levelPosition, int size);
    // The names of the cell property bits set, in value order, ", "-joined; "none" for no bit.
    static std::string PropertyNames(uint32_t properties);
    // The inspector's text for one cell of a grid.
    static std::string Describe(const TileGrid& grid, int x, int y);

    // What the inspector shows for a world point: the text is empty outside every level of the stage.
    void InspectAt(engine::Vec2 world);
    const std::string& LastText() const { return m_LastText ? *m_LastText : kNoText; }

    // The console's "tileinfo": the inspector on the main camera (added on first use) switches on or
    // off and takes the size. Answers whether it is now on; false without a main camera.
    static bool Toggle(int size);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void MakeHighlights();
    void ShowHighlights(bool shown);
    static inline const std::string kNoText;
    std::optional<std::string> m_LastText;   // none before the first look
};
