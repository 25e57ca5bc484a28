#pragma once
// A fixed zap at its own point for test rooms, registered every fixed step the way the electric
// water creatures register theirs; it stops (registering once more, inactive) when disabled.
#include "engine/core/Object.hpp"
#include "terrain/TileGrid.hpp"

class WaterZapper : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Water_zapper";
    static void RegisterTemplate();

    WaterTileList m_WaterTilesElectrified;
    bool m_Active = true;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    TileGrid* Grid() const;
};
