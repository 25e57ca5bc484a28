#pragma once
// The crack overlay of a breakable wall tile: it tells the wall whether it replaces the wall's side
// piece, hides with it and passes hits on to it.
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/tiles/AutoTile.hpp"

class WallCrack : public engine::Component, public IWallCrackLink {
public:
    // The chunk cell of a side exit's cracked wall; a plain crack until the walls get their art.
    static constexpr std::string_view kTemplateName = "Wall_crack";
    static void RegisterTemplate();

    bool ReplacesAutotileBorder() const override { return m_ReplaceAutotileBorder; }
    void Hide() override { GetObject().SetActive(false); }
    void Hit() override
    {
        if (m_AutoTile) m_AutoTile->Hit(false, false, 1.0f);
    }

    AutoTile* m_AutoTile = nullptr;
    bool m_ReplaceAutotileBorder = true;
    engine::Handle<engine::SceneObject> m_SpringyMushroomBlueprintObj;
};
