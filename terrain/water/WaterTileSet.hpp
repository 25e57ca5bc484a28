#pragma once
// The water theme's tile set: the water tile template, the two tile materials and the sprite
// sequences tiles, effects and overlays are drawn from. Read from data/tilesets/ by the name the
// theme catalogue gives ("themeTileSet.waterTileSet"); a set that cannot be read is logged once and
// replaced by placeholder sprites.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"
#include "foundation/assets/ThemeId.hpp"

namespace engine {
class Value;
}

struct WaterTileSet {
    using Sequence = std::vector<engine::SpritePtr>;
    static constexpr std::string_view kMaterialIntSubstitution = "_Substitution";
    static constexpr int kFrames = 8;   // tile sequences; shorter ones hold their last frame

    std::string m_Name;
    std::string m_WaterTile = "water tile";   // template of a tile object
    std::string m_WaterOverlay;
    engine::MaterialPtr m_Normal;
    // Shared by every electrified tile, which flicker in step; swaps the water colours for sparks.
    engine::MaterialPtr m_Electrified;
    Sequence m_SplashMiddle;
    Sequence m_SplashEdge;
    Sequence m_FallEffect;
    Sequence m_WallEffect;
    Sequence m_CornerEffect;
    engine::SpritePtr m_Start;
    Sequence m_BubbleStart;
    Sequence m_AnimRight;
    Sequence m_AnimDown;
    Sequence m_AnimRightToDown;
    Sequence m_AnimDownToRight;
    Sequence m_AnimDownToRightAndLeft;
    Sequence m_AnimFront;
    Sequence m_AnimBackHorizontal;
    Sequence m_AnimBackVertical;

    // Frame 1 or 2 of the electrified material ("_Substitution": the palette its water colours become).
    void SetElectrifiedFrame(int frame) const;

    // Keys it does not find keep their placeholder sequences.
    static std::unique_ptr<WaterTileSet> FromJson(const engine::Value& value, std::string_view name);
    // Placeholder sprites for every sequence; the fallback of a missing set.
    static const WaterTileSet& Placeholder();
    // The set of that name, read once; the placeholder set (logged once) when it cannot be read.
    static const WaterTileSet& Named(std::string_view name);
    // The set the theme's catalogue names; the placeholder set (logged once) when it names none.
    static const WaterTileSet& ForTheme(ThemeId theme);
    // Forgets the sets read so far (tests, data reloads).
    static void Clear();
};
